// window_frames WINDOW SECONDS QUIET DIR: what the screen shows of one window's client area,
// taken as often as the X server allows, for at most SECONDS and until the picture, once it
// has changed, stays the same for QUIET seconds. Each picture that differs from the one before
// is written as DIR/NNNNN.ppm, and DIR/frames.txt lists per picture its number, the seconds
// since the start, the client area's top-left corner on the screen, and the left, top, width
// and height on the screen of the part of it the picture shows. The server is
// held while the area is found and read, so a picture and its place are of one moment, even
// while a window manager moves or resizes the window. DIR/watching appears once the first
// picture is taken.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect &) const = default;
  Rect Within(const Rect &other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  bool Empty() const { return right <= left || bottom <= top; }
};

struct Picture {
  int x = 0, y = 0;  // the client area's top-left corner on the screen
  Rect shown;        // the part of the client area the screen shows
  std::vector<unsigned char> rgb;
  bool operator==(const Picture &) const = default;
};

// The window's area on the screen; nothing once it is gone.
std::optional<Rect> AreaOf(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window) {
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
      &std::free);
  Reply<xcb_translate_coordinates_reply_t> place(
      xcb_translate_coordinates_reply(
          connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr),
      &std::free);
  if (!geometry || !place) return std::nullopt;
  return Rect{place->dst_x, place->dst_y, place->dst_x + geometry->width,
              place->dst_y + geometry->height};
}

// The client area as the screen shows it now; false once the window is gone. What shows of
// it is what every window around it (a window manager's frame, the screen) leaves visible:
// a window manager that resizes its frame and the window in two requests clips the window
// for a moment by the frame.
bool Take(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window, Picture &picture) {
  std::optional<Rect> area = AreaOf(connection, root, window);
  if (!area) return false;
  picture = Picture{area->left, area->top, *area, {}};
  for (xcb_window_t inner = window; inner != root;) {
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, inner), nullptr), &std::free);
    if (!tree) return false;
    inner = tree->parent;
    std::optional<Rect> around = AreaOf(connection, root, inner);
    if (!around) return false;
    picture.shown = picture.shown.Within(*around);
  }
  if (picture.shown.Empty()) {
    picture.shown = Rect{};
    return true;
  }
  const Rect &shown = picture.shown;
  const int width = shown.right - shown.left, height = shown.bottom - shown.top;
  Reply<xcb_get_image_reply_t> image(
      xcb_get_image_reply(
          connection,
          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(shown.left),
                        int16_t(shown.top), uint16_t(width), uint16_t(height), ~0u),
          nullptr),
      &std::free);
  if (!image) return false;
  const unsigned char *data = xcb_get_image_data(image.get());
  const size_t pixels = size_t(width) * size_t(height);
  // A 24-bit screen keeps a pixel in 32 bits, blue first.
  if (size_t(xcb_get_image_data_length(image.get())) < 4 * pixels) return false;
  picture.rgb.resize(3 * pixels);
  for (size_t i = 0; i < pixels; ++i) {
    picture.rgb[3 * i] = data[4 * i + 2];
    picture.rgb[3 * i + 1] = data[4 * i + 1];
    picture.rgb[3 * i + 2] = data[4 * i];
  }
  return true;
}

bool Write(const std::string &path, const Picture &picture) {
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", picture.shown.right - picture.shown.left,
               picture.shown.bottom - picture.shown.top);
  bool written = std::fwrite(picture.rgb.data(), 1, picture.rgb.size(), file) == picture.rgb.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: window_frames WINDOW SECONDS QUIET DIR\n");
    return 2;
  }
  const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
  const double seconds = std::atof(argv[2]), quiet = std::atof(argv[3]);
  const std::string dir = argv[4];
  xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "window_frames: no X display\n");
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  FILE *list = std::fopen((dir + "/frames.txt").c_str(), "w");
  if (!list) {
    std::fprintf(stderr, "window_frames: cannot write in %s\n", dir.c_str());
    return 1;
  }
  // Kept in memory until the end: writing files between pictures would miss some.
  std::vector<std::pair<double, Picture>> pictures;
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  while (elapsed() < seconds &&
         (pictures.size() < 2 || elapsed() - pictures.back().first < quiet)) {
    Picture picture;
    xcb_grab_server(connection);
    bool taken = Take(connection, root, window, picture);
    xcb_ungrab_server(connection);
    xcb_flush(connection);
    if (!taken) break;
    if (pictures.empty()) {
      // The caller may now start what it wants watched.
      if (FILE *watching = std::fopen((dir + "/watching").c_str(), "w")) std::fclose(watching);
    }
    if (pictures.empty() || !(pictures.back().second == picture))
      pictures.emplace_back(elapsed(), std::move(picture));
    // A breath for the others: a step of a transition lasts far longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int status = 0;
  for (size_t i = 0; i < pictures.size(); ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "%05zu", i);
    const Picture &picture = pictures[i].second;
    if (!Write(dir + "/" + name + ".ppm", picture)) status = 1;
    const Rect &shown = picture.shown;
    std::fprintf(list, "%s %.4f %d %d %d %d %d %d\n", name, pictures[i].first, picture.x, picture.y,
                 shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top);
  }
  if (std::fclose(list) != 0) status = 1;
  xcb_disconnect(connection);
  return status;
}
