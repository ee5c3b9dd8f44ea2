#include "graphics/Graphics_Main.h"

#include "Game_Data.h"
#include "script/Code_Variable.h"

DisplayStateRecord &DisplayState() {
  static DisplayStateRecord state;
  return state;
}

void SetScreenSize(int32_t width, int32_t height) {
  DisplayState().ScreenWidth = width;
  DisplayState().ScreenHeight = height;
}

void SetFullScreen(bool fullScreen) {
  if (LanguageGame().Settings.ExclusiveMode) return;
  DisplayState().FullScreen = fullScreen;
}

void ShowGameCursor(bool shown) {
  DisplayState().CursorShown = shown;
}

void SetWindowCaption(const std::string &caption) {
  DisplayState().Caption = caption;
}
