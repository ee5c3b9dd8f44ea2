#include "graphics/Graphics_Main.h"

#include "graphics/Graphics_GDI.h"

DisplayStateRecord &DisplayState() {
  static DisplayStateRecord state;
  return state;
}

void ResetGraphicsState() {
  DisplayState() = DisplayStateRecord();
  DrawingState() = DrawingStateRecord();
}

void SetScreenSize(int32_t width, int32_t height) {
  DisplayState().ScreenWidth = width;
  DisplayState().ScreenHeight = height;
}

void SetFullScreen(bool fullScreen) {
  DisplayState().FullScreen = fullScreen;
}

void ShowGameCursor(bool shown) {
  DisplayState().CursorShown = shown;
}

void SetWindowCaption(const std::string &caption) {
  DisplayState().Caption = caption;
}
