#pragma once

#include <cstdint>
#include <string>

// The game's screen as the rest of the program sees it: the back buffer's size, full
// screen, scaling, the caption and the cursor. For now these are values only; the window
// that shows them takes them up when it exists.
struct DisplayStateRecord {
  int32_t ScreenWidth = 640;
  int32_t ScreenHeight = 480;
  bool FullScreen = false;
  bool Scale = false;
  bool CursorShown = true;
  std::string Caption;
  int32_t ViewCurrent = 0;  // the view being drawn; 0 outside drawing
};
DisplayStateRecord &DisplayState();
// The display and the drawing state as a new game finds them.
void ResetGraphicsState();

void SetScreenSize(int32_t width, int32_t height);
void SetFullScreen(bool fullScreen);
// The normal arrow or no cursor over the game.
void ShowGameCursor(bool shown);
void SetWindowCaption(const std::string &caption);
