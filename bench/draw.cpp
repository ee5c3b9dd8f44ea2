// One frame of a 640 x 480 back buffer: a background colour, two tiled background layers
// and 2,000 moving, animated, colour-keyed 32 x 32 sprites, drawn through the image
// caches; beside it the same images drawn onto a buffer of the same kind by a bare
// QPainter loop. Both must give the same pixels; the ratio of their times is printed at
// the end (the goal is under 1.5).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game_Data.h"
#include "graphics/Graphics_DDraw.h"
#include "graphics/Graphics_Sprites.h"
#include "resources/Support_Color.h"
#include "resources/Support_Image.h"

namespace {

// Times two ways of drawing one moving scene and checks that they agree. Scene makes its pictures
// and placements from a fixed seed, and its position functions depend only on the frame number, so
// both ways can draw the same frame. FrameThroughImageCaches times DrawCachedFrame, then compares
// two frames with DrawBareFrame, which paints the QImages held in BareImages. FrameByBareQPainter
// times DrawBareFrame alone. RatioReporter gathers both times as the library reports them and
// prints the ratio in Finalize.
constexpr int kWidth = 640, kHeight = 480, kSprites = 2000, kImages = 4;
constexpr uint32_t kKey = 0xFF00FF, kBackgroundColor = 0x402010;

std::unique_ptr<Bitmap24> Picture(int width, int height, uint32_t (*colorAt)(int, int, int),
                                  int variant) {
  auto image = Bitmap24_Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t c = colorAt(x, y, variant);
      uint8_t *p = image->Row(y) + 3 * x;
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
    }
  return image;
}

// A ball on the key colour whose ring moves with the image.
uint32_t Ball(int x, int y, int image) {
  int dx = x - 16, dy = y - 16, d = dx * dx + dy * dy;
  if (d >= 15 * 15) return kKey;
  // Bands are 40 wide in squared distance and repeat after kImages: d = 50 is band 1, and d = 200
  // is band 5, 5 % 4 = 1, so image 1 shows two rings.
  return d / 40 % kImages == image ? 0x20E0F0 : 0x3060C0 + uint32_t(d);
}
uint32_t Checks(int x, int y, int) {
  return (x / 8 + y / 8) % 2 ? 0x306030 : 0x204820;
}
// Hills on the key colour.
uint32_t Hills(int x, int y, int) {
  // The edge zigzags every 48 pixels: the last key row is 24 at x = 0, 47 at x = 23 and 25 at x =
  // 47.
  return y > 24 + (x % 48 < 24 ? x % 24 : 24 - x % 24) ? 0x105010 + uint32_t(y) : kKey;
}

struct Placement {
  int X, Y, Dx, Dy;
};

// The same scene for both: images, positions and the layers' offsets per frame.
struct Scene {
  CGameData Game;
  std::vector<Placement> Sprites;

  Scene() {
    auto sprite = std::make_unique<CSprite>();
    sprite->Width = sprite->Height = 32;
    sprite->ImageCount = kImages;
    std::vector<std::unique_ptr<Bitmap24>> images;
    for (int i = 0; i < kImages; ++i) images.push_back(Picture(32, 32, Ball, i));
    sprite->SetImages(std::move(images));
    Game.Sprites.Set(0, "ball", std::move(sprite));
    AddBackground(0, Picture(64, 64, Checks, 0), false);
    AddBackground(1, Picture(96, 48, Hills, 0), true);
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
      seed = seed * 1103515245u + 12345u;
      // The shift leaves 24 bits, so the cast cannot turn negative and the result stays within 0
      // to range - 1.
      return int(seed >> 8) % range;
    };
    for (int i = 0; i < kSprites; ++i)
      Sprites.push_back(
          {next(kWidth + 32) - 32, next(kHeight + 32) - 32, next(7) - 3, next(7) - 3});
  }
  void AddBackground(int index, std::unique_ptr<Bitmap24> picture, bool transparent) {
    auto background = std::make_unique<CBackground>();
    background->Width = picture->Width;
    background->Height = picture->Height;
    background->Transparent = transparent;
    background->SetPicture(std::move(picture));
    Game.Backgrounds.Set(index, "layer", std::move(background));
  }

  // % keeps the sign of its left operand, hence the second step: Wrap(-5, 704) goes from -5 to
  // 699.
  static int Wrap(int value, int range) { return ((value % range) + range) % range; }
  // The track is 64 wider than the screen, which gives a sprite room to leave one side before it
  // enters at the other. X = 630 with Dx = 3 at frame 20 makes 722, wrapped to 18, less 32: -14.
  int SpriteX(int i, int frame) const {
    return Wrap(Sprites[size_t(i)].X + 32 + frame * Sprites[size_t(i)].Dx, kWidth + 64) - 32;
  }
  int SpriteY(int i, int frame) const {
    return Wrap(Sprites[size_t(i)].Y + 32 + frame * Sprites[size_t(i)].Dy, kHeight + 64) - 32;
  }
  static int LayerX(int layer, int frame) { return layer == 0 ? frame : -3 * frame; }
  static int LayerY(int layer, int frame) { return layer == 0 ? frame / 2 : 300; }
};

// Takes only positions from the scene; the images come from the caches, so BuildImageCaches must
// have run, and `back` must be the surface given to SetDrawingTarget.
void DrawCachedFrame(const Scene &scene, DDSurface &back, int frame) {
  back.Fill(kBackgroundColor);
  DrawBackgroundTiled(0, Scene::LayerX(0, frame), Scene::LayerY(0, frame), 1, 1, true, true,
                      {0, 0, kWidth, kHeight});
  DrawBackgroundTiled(1, Scene::LayerX(1, frame), Scene::LayerY(1, frame), 1, 1, true, false,
                      {0, 0, kWidth, kHeight});
  // frame + i runs past the last image; DrawBareFrame takes it modulo kImages, so equal pixels
  // depend on this call wrapping it likewise.
  for (int i = 0; i < kSprites; ++i)
    DrawSpriteImage(0, frame + i, scene.SpriteX(i, frame), scene.SpriteY(i, frame), 1, 1);
}

// The images as a bare loop would hold them: keyed pictures with the key at alpha 0.
QImage KeyedImage(const Bitmap24 &picture, bool keyed) {
  QImage image = ImageToQImage(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (!keyed) return image.convertToFormat(QImage::Format_RGB32);
  // The key is the bottom left pixel, read after the conversion so that it compares in the same
  // format. A ball's is 16 and 15 from the centre, 481 squared against 225, so outside the circle.
  QRgb key = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (row[x] == key) row[x] = 0;
  }
  return image;
}

struct BareImages {
  QImage Strip, Checks, Hills;
  explicit BareImages(const Scene &scene) {
    const CSprite *sprite = scene.Game.Sprites.Get(0);
    Strip = QImage(32 * kImages, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage is uninitialised and the pictures are blended onto it, so garbage would show
    // through their transparent pixels.
    Strip.fill(0);
    QPainter painter(&Strip);
    for (int i = 0; i < kImages; ++i)
      painter.drawImage(32 * i, 0, KeyedImage(*sprite->PeekImage(i), true));
    painter.end();
    Checks = KeyedImage(*scene.Game.Backgrounds.Get(0)->PeekImage(), false);
    Hills = KeyedImage(*scene.Game.Backgrounds.Get(1)->PeekImage(), true);
  }
};

void DrawTiles(QPainter &painter, const QImage &tile, int x, int y, bool tileV) {
  // Steps back to the last tile start at or before the left edge: x = 70 with a tile 64 wide gives
  // 6, then -58. A negative x needs no step, as -111 with 96 gives -15.
  int start = x % tile.width();
  if (start > 0) start -= tile.width();
  int top = y;
  if (tileV) {
    top = y % tile.height();
    if (top > 0) top -= tile.height();
  }
  for (int tx = start; tx < kWidth; tx += tile.width())
    for (int ty = top; ty < kHeight; ty += tile.height()) {
      painter.drawImage(tx, ty, tile);
      if (!tileV) break;
    }
}

void DrawBareFrame(const Scene &scene, const BareImages &images, QImage &buffer, int frame) {
  buffer.fill(0xFF000000u | SwapRedBlue(kBackgroundColor));
  QPainter painter(&buffer);
  DrawTiles(painter, images.Checks, Scene::LayerX(0, frame), Scene::LayerY(0, frame), true);
  DrawTiles(painter, images.Hills, Scene::LayerX(1, frame), Scene::LayerY(1, frame), false);
  for (int i = 0; i < kSprites; ++i) {
    int k = (frame + i) % kImages;
    painter.drawImage(QPoint(scene.SpriteX(i, frame), scene.SpriteY(i, frame)), images.Strip,
                      QRect(32 * k, 0, 32, 32));
  }
}

void FrameThroughImageCaches(benchmark::State &state) {
  Scene scene;
  BuildImageCaches(scene.Game);
  DDSurface back(kWidth, kHeight);
  SetDrawingTarget(&back, 0, 0);
  int frame = 0;
  for (auto _ : state) DrawCachedFrame(scene, back, frame++);
  benchmark::DoNotOptimize(back.Image().constBits());

  BareImages images(scene);
  QImage bare(kWidth, kHeight, QImage::Format_RGB32);
  // Compared after the timed loop, so it adds nothing to the figure. At frame 37 the layers are at
  // (37, 18) and (-111, 300), so both signs of offset are tried.
  for (int f : {0, 37}) {
    DrawCachedFrame(scene, back, f);
    DrawBareFrame(scene, images, bare, f);
    if (back.Image() != bare) state.SkipWithError("the two ways draw different pixels");
  }
  FreeImageCaches();
  state.counters["sprites"] = kSprites;
}
// RatioReporter labels its times us, so both benchmarks must keep this unit.
BENCHMARK(FrameThroughImageCaches)->Unit(benchmark::kMicrosecond);

void FrameByBareQPainter(benchmark::State &state) {
  Scene scene;
  BareImages images(scene);
  QImage bare(kWidth, kHeight, QImage::Format_RGB32);
  int frame = 0;
  for (auto _ : state) DrawBareFrame(scene, images, bare, frame++);
  benchmark::DoNotOptimize(bare.constBits());
  state.counters["sprites"] = kSprites;
}
BENCHMARK(FrameByBareQPainter)->Unit(benchmark::kMicrosecond);

// Prints what the console reporter prints, then the ratio of the two frames' mean times
// over all repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.error_occurred) continue;
      Mean &mean = perFrame_[run.run_name.function_name];
      // Repetitions add up here, and a mean reported after them replaces the sum: 900 and 1100
      // make 2000 over 2, then 1000 over 1.
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        mean.Sum += run.GetAdjustedRealTime();
        ++mean.Count;
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean") {
        mean = {run.GetAdjustedRealTime(), 1};  // the only time shown with aggregates only
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // The strings must match the function names. A benchmark filtered out or failed gets an empty
    // entry here, whose Value is 0, and then no ratio is printed.
    double cached = perFrame_["FrameThroughImageCaches"].Value();
    double bare = perFrame_["FrameByBareQPainter"].Value();
    if (cached > 0 && bare > 0)
      std::printf("image caches %.0f us, bare QPainter %.0f us a frame: ratio %.3f\n", cached, bare,
                  cached / bare);
  }

 private:
  struct Mean {
    double Sum = 0;
    int Count = 0;
    double Value() const { return Count ? Sum / Count : 0; }
  };
  std::map<std::string, Mean> perFrame_;
};

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has taken the library's own flags out of argv, so whatever is left is unknown.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
