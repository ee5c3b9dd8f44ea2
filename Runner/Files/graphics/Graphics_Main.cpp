#include "graphics/Graphics_Main.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

#include "Support_Math.h"
#include "graphics/Graphics_GDI.h"
#include "graphics/Graphics_Sprites.h"
#include "graphics/Graphics_Transition.h"
#include "graphics/Graphics_Zoom.h"
#include "platform/Platform.h"

namespace {

// Images and primitives draw onto the same surface through the same offset.
void SetTargets(DDSurface *target, int32_t offsetX, int32_t offsetY) {
  SetDrawingTarget(target, offsetX, offsetY);
  SetPrimitiveTarget(target, offsetX, offsetY);
}

IGameWindow *Window() {
  return CurrentPlatform().Window;
}

ViewRegion &Region(int index) {
  return DisplayState().Regions[size_t(index + 1)];
}

// A back buffer of the screen size, black, with region -1 the whole of it and selected;
// none (and a message) when the size cannot be had.
bool CreateBackBuffer() {
  DisplayStateRecord &display = DisplayState();
  SetTargets(nullptr, 0, 0);
  display.BackBuffer.reset();
  int32_t width = display.ScreenWidth, height = display.ScreenHeight;
  // Larger screens are refused rather than left to exhaust memory.
  if (!DDSurface::SizeAllowed(width, height)) {
    ShowMessage("Cannot make a screen of " + std::to_string(width) + " by " +
                std::to_string(height) + " pixels.");
    return false;
  }
  display.BackBuffer = std::make_unique<DDSurface>(width, height);
  for (int i = 0; i < 8; ++i) ClearViewRegion(i);
  DefineViewRegion(-1, 0, 0, int32_t(width), int32_t(height), 0, 0);
  SelectViewRegion(-1);
  display.BackBuffer->Fill(0);
  return true;
}

QSize ScreenSize() {
  const DisplayStateRecord &display = DisplayState();
  return QSize(display.ScreenWidth, display.ScreenHeight);
}

// The player's zoom, or the largest that fits the screen, but never a window larger than
// the screen holds (a room larger than the one the zoom was chosen in).
int32_t WindowZoomFor(IGameWindow &window) {
  ScreenRoom room = window.Room();
  if (room.Available.isEmpty()) return 1;
  int32_t preferred = window.PreferredZoom();
  if (preferred < 1) return DefaultWindowZoom(ScreenSize(), room);
  return std::min(preferred, LargestWindowZoom(ScreenSize(), room));
}

// The window's client area is the screen size enlarged by the player's zoom.
void LayOutWindow() {
  DisplayStateRecord &display = DisplayState();
  IGameWindow *window = Window();
  if (!window) return;
  display.WindowZoom = WindowZoomFor(*window);
  window->Layout(display.FullScreen, display.ScreenWidth * display.WindowZoom,
                 display.ScreenHeight * display.WindowZoom);
}

// The caption over the picture's top-left corner, for a full screen has no title bar.
void DrawCaption() {
  DisplayStateRecord &display = DisplayState();
  QPainter *painter = display.BackBuffer->OpenCanvas();
  if (!painter) return;
  painter->save();
  QFont font("Times New Roman");
  font.setPointSize(10);
  painter->setFont(font);
  QString text = QString::fromLatin1(display.Caption.data(), qsizetype(display.Caption.size()));
  QRect box = painter->fontMetrics().boundingRect(text);
  box.moveTopLeft(QPoint(0, 0));
  painter->fillRect(box, Qt::white);
  painter->setPen(Qt::black);
  painter->drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
  painter->restore();
  display.BackBuffer->CloseCanvas();
}

}  // namespace

DisplayStateRecord &DisplayState() {
  static DisplayStateRecord state;
  return state;
}

void ResetGraphicsState() {
  FreeImageCaches();
  SetPrimitiveTarget(nullptr, 0, 0);
  DisplayState() = DisplayStateRecord();
  DrawingState() = DrawingStateRecord();
}

bool SetUpDisplay(bool exclusive, bool fullScreen, bool scale, bool captionInFullScreen,
                  int32_t width, int32_t height) {
  if (DisplayState().Initialised) ShutDownDisplay();
  DisplayStateRecord &display = DisplayState();
  display.ScreenWidth = width;
  display.ScreenHeight = height;
  display.OffsetX = display.OffsetY = 0;
  display.Exclusive = exclusive;
  display.FullScreen = fullScreen || exclusive;
  display.Scale = scale;
  display.CaptionInFullScreen = captionInFullScreen;
  if (!CreateBackBuffer()) return false;
  display.Initialised = true;
  if (IGameWindow *window = Window()) {
    window->SetStayOnTop(exclusive);
    window->SetCursorVisible(display.CursorShown);
  }
  LayOutWindow();
  return true;
}

void ShutDownDisplay() {
  DisplayStateRecord &display = DisplayState();
  FreeImageCaches();
  SetTargets(nullptr, 0, 0);
  display.BackBuffer.reset();
  display.Initialised = false;
}

void SetScreenSize(int32_t width, int32_t height) {
  DisplayStateRecord &display = DisplayState();
  if (!display.Initialised) {
    display.ScreenWidth = width;
    display.ScreenHeight = height;
    return;
  }
  if (width != display.ScreenWidth || height != display.ScreenHeight) {
    // The new back buffer starts black: a transition into a room of this size starts from
    // the picture the old one showed.
    HoldShownPicture();
    display.ScreenWidth = width;
    display.ScreenHeight = height;
    // A refused size leaves the window as it was rather than asking for a huge one.
    if (!CreateBackBuffer()) return;
  }
  LayOutWindow();
}

void SetFullScreen(bool fullScreen) {
  DisplayStateRecord &display = DisplayState();
  if (display.FullScreen == fullScreen) return;
  display.FullScreen = fullScreen;
  if (display.Initialised) LayOutWindow();
}

void SetScale(bool scale) {
  DisplayState().Scale = scale;
}

namespace {

// Lays the picture out in the client area for this presentation: zoom and origin, and the
// target rectangle in the client.
QRect LayOutPicture(const QSize &client) {
  DisplayStateRecord &display = DisplayState();
  double zoom = display.WindowZoom;
  if (display.FullScreen) {
    IGameWindow *window = Window();
    FullScreenFit fit = window ? window->PreferredFit() : FullScreenFit::Off;
    if (display.Scale)
      zoom = std::min(double(client.height()) / display.ScreenHeight,
                      double(client.width()) / display.ScreenWidth);
    else
      zoom = FullScreenFitZoom(ScreenSize(), client, fit);
  }
  double width = display.ScreenWidth * zoom, height = display.ScreenHeight * zoom;
  display.Zoom = zoom;
  display.OriginX = display.OriginY = 0;
  if (display.FullScreen) {
    display.OriginX = RealToInt((client.width() - width) / 2);
    display.OriginY = RealToInt((client.height() - height) / 2);
  }
  return QRect(display.OriginX, display.OriginY, RealToInt(width), RealToInt(height));
}

QSize ClientSize() {
  IGameWindow *window = Window();
  return window ? window->ClientSize() : ScreenSize();
}

}  // namespace

void Present() {
  DisplayStateRecord &display = DisplayState();
  // Whatever a later transition starts from, it is not older than this frame.
  display.Held = QImage();
  if (!display.Initialised || !display.BackBuffer) return;
  if (display.CaptionInFullScreen && display.FullScreen && !display.Caption.empty()) DrawCaption();
  QRect target = LayOutPicture(ClientSize());
  if (IGameWindow *window = Window()) window->Present(display.BackBuffer->Image(), target);
}

void HoldShownPicture() {
  DisplayStateRecord &display = DisplayState();
  // Held when the screen changed size since the last frame: the back buffer no longer
  // holds the picture shown.
  if (!display.Held.isNull()) return;
  if (!display.BackBuffer || display.BackBuffer->Empty()) return;
  // A deep copy: the back buffer is drawn over next.
  display.Held = display.BackBuffer->Image().copy();
  display.HeldX = display.OriginX;
  display.HeldY = display.OriginY;
  display.HeldZoom = display.Zoom;
}

void PresentWithTransition(int32_t kind, int32_t milliseconds, int32_t steps) {
  DisplayStateRecord &display = DisplayState();
  if (kind == 0) {
    Present();
    return;
  }
  QImage held = std::move(display.Held);
  display.Held = QImage();
  if (!display.Initialised || !display.BackBuffer) return;
  if (display.CaptionInFullScreen && display.FullScreen && !display.Caption.empty()) DrawCaption();
  const QSize client = ClientSize();
  const QRect target = LayOutPicture(client);
  // The screen as the window shows it: the old picture where it was, black around it.
  DDSurface screen(client.width(), client.height());
  if (screen.Empty()) return;
  screen.Fill(0);
  if (!held.isNull()) {
    QRect was(display.HeldX, display.HeldY, RealToInt(held.width() * display.HeldZoom),
              RealToInt(held.height() * display.HeldZoom));
    screen.OpenCanvas()->drawImage(was, held);
    screen.CloseCanvas();
  }
  screen.SetClipRect({target.left(), target.top(), target.right() + 1, target.bottom() + 1});
  IGameWindow *window = Window();
  RunTransition(screen, *display.BackBuffer, display.OriginX, display.OriginY, display.Zoom, kind,
                milliseconds, steps, [&](int32_t step) {
                  if (!window) return;
                  // The last step has drawn the whole frame in place: the frame itself is
                  // shown, as after any other drawing.
                  if (step == steps)
                    window->Present(display.BackBuffer->Image(), target);
                  else
                    window->Present(screen.Image(), QRect(QPoint(0, 0), client));
                });
}

void ApplyPlayerView() {
  if (!DisplayState().Initialised) return;
  LayOutWindow();
  Present();
}

int32_t SteppedWindowZoom(int step) {
  const DisplayStateRecord &display = DisplayState();
  IGameWindow *window = Window();
  int32_t largest = window ? LargestWindowZoom(ScreenSize(), window->Room()) : 1;
  return std::clamp(display.WindowZoom + step, 1, std::max(largest, 1));
}

void DefineViewRegion(int index, int32_t portLeft, int32_t portTop, int32_t portWidth,
                      int32_t portHeight, int32_t roomX, int32_t roomY) {
  if (index < -1 || index > 7) return;
  int32_t right = SaturatingSum(portLeft, portWidth), bottom = SaturatingSum(portTop, portHeight);
  Region(index) = ViewRegion{true, portLeft, portTop, right, bottom, roomX, roomY};
}

void ClearViewRegion(int index) {
  if (index < -1 || index > 7) return;
  Region(index).InUse = false;
}

void SelectViewRegion(int index) {
  if (index < -1 || index > 7) return;
  DisplayStateRecord &display = DisplayState();
  const ViewRegion &region = Region(index);
  display.CurrentRegion = index;
  display.OffsetX = SaturatingDifference(region.RoomX, region.Left);
  display.OffsetY = SaturatingDifference(region.RoomY, region.Top);
  if (!display.BackBuffer) return;
  display.BackBuffer->SetClipRect(
      SurfaceRect{region.Left, region.Top, region.Right, region.Bottom});
  SetTargets(display.BackBuffer.get(), display.OffsetX, display.OffsetY);
}

void FillBackBuffer(bool show, int32_t color) {
  DisplayStateRecord &display = DisplayState();
  if (display.Initialised && show && display.BackBuffer) display.BackBuffer->Fill(uint32_t(color));
}

void WindowToRoom(int32_t windowX, int32_t windowY, int32_t &roomX, int32_t &roomY) {
  const DisplayStateRecord &display = DisplayState();
  int32_t x, y;
  if (display.Scale && display.FullScreen) {
    // The game's own scaling keeps its rounding, halves to even, though it takes the
    // neighbouring pixel for a point in the right or lower half of an enlarged one.
    x = RealToInt((windowX - display.OriginX) / display.Zoom);
    y = RealToInt((windowY - display.OriginY) / display.Zoom);
  } else {
    x = ClientToPicture(windowX, display.OriginX, display.Zoom);
    y = ClientToPicture(windowY, display.OriginY, display.Zoom);
  }
  int chosen = -1;
  for (int i = 7; i >= 0; --i) {
    const ViewRegion &region = display.Regions[size_t(i + 1)];
    if (region.InUse && x >= region.Left && x <= region.Right && y >= region.Top &&
        y <= region.Bottom) {
      chosen = i;
      break;
    }
  }
  const ViewRegion &region = display.Regions[size_t(chosen + 1)];
  roomX = x + region.RoomX - region.Left;
  roomY = y + region.RoomY - region.Top;
}

void ShowGameCursor(bool shown) {
  DisplayState().CursorShown = shown;
  if (IGameWindow *window = Window()) window->SetCursorVisible(shown);
}

void SetWindowCaption(const std::string &caption) {
  DisplayState().Caption = caption;
  if (IGameWindow *window = Window()) window->SetCaption(caption);
}
