/*
 * Works out zoom factors and pixel positions from sizes alone, keeping no state. The default
 * window zoom starts from the smaller of the largest fitting zoom and a cap set by the screen,
 * then steps down until the fit and coverage rules both hold.
 */
#include "graphics/Graphics_Zoom.h"

#include <algorithm>
#include <cmath>

#include "Support_Math.h"

namespace {

// The screen a zoom of ×4 was chosen for; larger ones allow larger zooms.
constexpr int64_t ReferenceWidth = 2560, ReferenceHeight = 1600;
constexpr int32_t ReferenceZoom = 4;

bool Fits(QSize game, const ScreenRoom &room, int64_t zoom) {
  return game.width() * zoom + room.Frame.width() <= room.Available.width() &&
         game.height() * zoom + room.Frame.height() <= room.Available.height();
}

// The framed window covers at most 90 % of the available area.
bool CoversLittleEnough(QSize game, const ScreenRoom &room, int64_t zoom) {
  int64_t framed =
      (game.width() * zoom + room.Frame.width()) * (game.height() * zoom + room.Frame.height());
  // Both sides are scaled by ten so that the test stays in whole numbers.
  return 10 * framed <= 9 * int64_t(room.Available.width()) * room.Available.height();
}

// The tighter direction decides: 5120 × 2880 gives 8 across and 7 down, so 7.
int32_t LargestZoomCap(const ScreenRoom &room) {
  int64_t across = ReferenceZoom * int64_t(room.Available.width()) / ReferenceWidth;
  int64_t down = ReferenceZoom * int64_t(room.Available.height()) / ReferenceHeight;
  return int32_t(std::max<int64_t>(ReferenceZoom, std::min(across, down)));
}

}  // namespace

int32_t LargestWindowZoom(QSize game, const ScreenRoom &room) {
  if (game.isEmpty() || room.Available.isEmpty()) return 1;
  int64_t across = (room.Available.width() - room.Frame.width()) / game.width();
  int64_t down = (room.Available.height() - room.Frame.height()) / game.height();
  return int32_t(std::clamp<int64_t>(std::min(across, down), 1, INT32_MAX));
}

int32_t DefaultWindowZoom(QSize game, const ScreenRoom &room) {
  // A 960 × 540 game on 1920 × 1080 without a frame starts at 2, would cover everything, and drops
  // to 1.
  int32_t zoom = std::min(LargestWindowZoom(game, room), LargestZoomCap(room));
  while (zoom > 1 && !(Fits(game, room, zoom) && CoversLittleEnough(game, room, zoom))) --zoom;
  return zoom;
}

double FullScreenFitZoom(QSize game, QSize client, FullScreenFit fit) {
  if (fit == FullScreenFit::Off || game.isEmpty() || client.isEmpty()) return 1;
  double ratio =
      std::min(double(client.width()) / game.width(), double(client.height()) / game.height());
  // Below 1 the floor would be 0, so a shrinking ratio is returned as it is; 2.25 becomes 2.
  if (fit == FullScreenFit::Integer && ratio >= 1) return std::floor(ratio);
  return ratio;
}

int32_t ClientToPicture(int32_t client, int32_t origin, double zoom) {
  // Floor keeps pixels before the origin negative: at zoom 2 the one just before it gives -0.25,
  // so -1, where truncation would give 0.
  return WholeToInt(std::floor((double(client) - origin + 0.5) / zoom));
}
