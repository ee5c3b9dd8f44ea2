/*
 * Brings in the new picture in a counted loop: each pass gives a fresh Step the pass number and
 * sizes, and the Step draws by kind straight onto the screen before the result is shown. The frame
 * is only read, while the pushes also read the screen as the step before left it.
 */
#include "graphics/Graphics_Transition.h"

#include "Support_Math.h"
#include "platform/Platform.h"

namespace {

// One step's drawing; l of n, W by H the frame, G by E its size on the screen.
struct Step {
  DDSurface &Screen, &Frame;
  int32_t Ox, Oy;
  double Zoom;
  double L, N, W, H, G, E;

  // A rectangle of the frame, enlarged, with its top-left at (x, y).
  void Part(double left, double top, double right, double bottom, int32_t x, int32_t y) const {
    SurfaceRect rect{RealToInt(left), RealToInt(top), RealToInt(right), RealToInt(bottom)};
    Screen.Copy(x, y, rect, Frame, true, Zoom, Zoom);
  }
  void Whole(int32_t x, int32_t y) const { Screen.CopyAll(x, y, Frame, true, Zoom, Zoom); }
  // A rectangle of the screen moved on the screen, read whole before it is written.
  void Move(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y) const {
    Screen.Copy(x, y, {left, top, right, bottom}, Screen, true, 1, 1);
  }
  // The share of a size reached at this step: 640 at step 1 of 4 gives 160. At the last step it is
  // the full size, which lands the frame at (Ox, Oy).
  int32_t Of(double size) const { return RealToInt(L * size / N); }

  void Draw(int32_t kind) const {
    const int32_t g = RealToInt(G), e = RealToInt(E);
    switch (kind) {
      case 1:
        Part(0, 0, Of(W), H, Ox, Oy);
        break;
      case 2:
        // Source and target edges move together: a frame 320 wide at zoom 2 shows columns 240 to
        // 320 at Ox + 480 in step 1 of 4.
        Part(W - Of(W), 0, W, H, Ox + g - Of(G), Oy);
        break;
      case 3:
        Part(0, 0, W, Of(H), Ox, Oy);
        break;
      case 4:
        Part(0, H - Of(H), W, H, Ox, Oy + e - Of(E));
        break;
      case 5: {
        // Splitting the hidden part evenly keeps the opening centred: 320 by 240 at step 1 of 4
        // shows 80 by 60 from (120, 90).
        double r = W * L / N, t = L * H / N;
        Part((W - r) / 2, (H - t) / 2, (W + r) / 2, (H + t) / 2,
             Ox + RealToInt((G - L * G / N) / 2), Oy + RealToInt((E - L * E / N) / 2));
        break;
      }
      case 6:
        Whole(Ox + Of(G) - g, Oy);
        break;
      case 7:
        Whole(Ox + g - Of(G), Oy);
        break;
      case 8:
        Whole(Ox, Oy + Of(E) - e);
        break;
      case 9:
        Whole(Ox, Oy + e - Of(E));
        break;
      case 10:
        // The move must come first: it shifts the old picture by one step, and after the frame was
        // drawn it would drag that along too.
        Move(Ox, Oy, Ox + g, Oy + e, Ox + RealToInt(G / N), Oy);
        Whole(Ox + Of(G) - g, Oy);
        break;
      case 11:
        Move(Ox + RealToInt(G / N), Oy, Ox + g, Oy + e, Ox, Oy);
        Whole(Ox + g - Of(G), Oy);
        break;
      case 12:
        Move(Ox, Oy, Ox + g, Oy + e, Ox, Oy + RealToInt(E / N));
        Whole(Ox, Oy + Of(E) - e);
        break;
      case 13:
        Move(Ox, Oy + RealToInt(E / N), Ox + g, Oy + e, Ox, Oy);
        Whole(Ox, Oy + e - Of(E));
        break;
      default:
        break;
    }
  }
};

}  // namespace

bool RunTransition(DDSurface &screen, DDSurface &frame, int32_t ox, int32_t oy, double zoom,
                   int32_t kind, int32_t milliseconds, int32_t steps,
                   const std::function<void(int32_t step)> &show) {
  // Also keeps the division by steps below from meeting a zero.
  if (kind < 1 || kind > 13 || steps < 1) return false;
  const double w = frame.Width(), h = frame.Height();
  // Whole milliseconds: 500 over 80 steps pauses 6 each, and fewer milliseconds than steps gives
  // no pause.
  const int64_t pause = int64_t(milliseconds) / steps;
  IClock *clock = CurrentPlatform().Clock;
  for (int32_t l = 1; l <= steps; ++l) {
    // No vertical blank is offered to wait for: presenting paces the steps.
    Step{screen,
         frame,
         ox,
         oy,
         zoom,
         double(l),
         double(steps),
         w,
         h,
         double(RealToInt(w * zoom)),
         double(RealToInt(h * zoom))}
        .Draw(kind);
    show(l);
    if (clock && pause > 0) clock->Sleep(pause);
  }
  return true;
}
