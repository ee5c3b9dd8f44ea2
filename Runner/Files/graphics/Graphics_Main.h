#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/Graphics_DDraw.h"

// A part of the back buffer (the port) showing the room from a position.
struct ViewRegion {
  bool InUse = false;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t RoomX = 0, RoomY = 0;
};
constexpr int ViewRegionCount = 9;  // region -1, the whole back buffer, and the eight views

// The game's screen: the back buffer every frame is drawn into, its presentation in the
// window, full screen and scaling, the view regions through which room positions become
// back-buffer pixels and back, the caption and the cursor.
struct DisplayStateRecord {
  bool Initialised = false;
  bool Exclusive = false;
  bool FullScreen = false;
  bool Scale = false;
  bool CaptionInFullScreen = true;
  int32_t ScreenWidth = 640;
  int32_t ScreenHeight = 480;
  // Where the picture's top-left pixel is in the window and how much it is enlarged;
  // recomputed at every presentation.
  int32_t OriginX = 0, OriginY = 0;
  double Zoom = 1;
  // The player's zoom of window mode for the screen size, chosen at each layout.
  int32_t WindowZoom = 1;
  std::array<ViewRegion, ViewRegionCount> Regions{};  // index + 1: -1..7
  int32_t CurrentRegion = -1;
  // Room position minus back-buffer pixel in the selected region.
  int32_t OffsetX = 0, OffsetY = 0;
  // Drawing is clipped to the selected region's port. None when the size was refused.
  std::unique_ptr<DDSurface> BackBuffer;
  bool CursorShown = true;
  std::string Caption;
  int32_t ViewCurrent = 0;  // the view being drawn; 0 outside drawing
  // The picture a transition starts from, and where and how large it was shown.
  QImage Held;
  int32_t HeldX = 0, HeldY = 0;
  double HeldZoom = 1;
};
DisplayStateRecord &DisplayState();
// The display and the drawing state as a new game finds them (not set up).
void ResetGraphicsState();

// Opens the display in the game window: exclusive (always full screen) or not, full
// screen or a window, the scale flag, and a back buffer of width by height. False, with
// the display closed, when the back buffer cannot be made.
bool SetUpDisplay(bool exclusive, bool fullScreen, bool scale, bool captionInFullScreen,
                  int32_t width, int32_t height);
void ShutDownDisplay();

// A new back buffer when the size changes, and the window laid out for it. Before the
// display is set up only the size is kept.
void SetScreenSize(int32_t width, int32_t height);
// The window's style; the caller refuses it in exclusive mode.
void SetFullScreen(bool fullScreen);
void SetScale(bool scale);

// Shows the back buffer in the window, with the caption drawn over it in full screen.
void Present();
// Keeps the back buffer's picture, as the window shows it, for a transition to start from;
// a change of the screen's size keeps it too, and a presented frame lets it go.
void HoldShownPicture();
// As Present, but with a transition of the kind (0 for none) from the held picture (black
// without one) to the back buffer. A kind outside 1..13, or fewer than one step, shows
// nothing this time.
void PresentWithTransition(int32_t kind, int32_t milliseconds, int32_t steps);

// Regions -1..7; other indices are ignored.
void DefineViewRegion(int index, int32_t portLeft, int32_t portTop, int32_t portWidth,
                      int32_t portHeight, int32_t roomX, int32_t roomY);
void ClearViewRegion(int index);
void SelectViewRegion(int index);

// The whole back buffer in the colour (red in the low byte) when `show` is set.
void FillBackBuffer(bool show, int32_t color);

// The player's choices of the window changed: the window is laid out again and the picture
// shown again.
void ApplyPlayerView();
// The window's zoom a step larger (1) or smaller (-1) than now, within what the screen
// holds.
int32_t SteppedWindowZoom(int step);

// A window pixel as a room position, through the view region that shows it.
void WindowToRoom(int32_t windowX, int32_t windowY, int32_t &roomX, int32_t &roomY);

// The normal arrow or no cursor over the game.
void ShowGameCursor(bool shown);
void SetWindowCaption(const std::string &caption);
