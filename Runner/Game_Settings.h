#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Files/resources/Support_Bitmap24.h"
#include "Support_Stream.h"

// The game-wide options of the settings section, with their defaults.
struct GameSettings {
  bool StartFullScreen = false;
  bool ShowCursor = true;
  bool ScaleScreen = false;
  bool ExclusiveMode = false;
  int32_t ColorDepth = 0;
  int32_t Resolution = 1;
  bool WaitVerticalBlank = false;
  bool CaptionInFullScreen = true;
  bool KeyF4FullScreen = true;
  bool KeyF1Information = true;
  bool KeyEscapeEnds = true;
  bool KeyF5F6SaveLoad = true;
  bool ShowScoreInCaption = true;
  bool ScoreUseBackImage = false;
  std::unique_ptr<Bitmap24> ScoreBackImage;
  int32_t ScoreNewColor = 255;
  int32_t ScoreOtherColor = 0;
  int32_t ScoreBackColor = 12632256;
  std::string ScoreFontName = "Times New Roman";
  int32_t ScoreFontSize = 10;
  bool ScoreBorder = true;
  bool KeyboardContinuous = true;
  bool MouseContinuous = true;
  bool FreezeWhenInactive = false;
  bool ShowProgressBar = true;
  bool UseLoadImage = false;
  std::unique_ptr<Bitmap24> LoadPicture;
};

void ResetSettings(GameSettings &settings);
// False on a wrong section version (every field then keeps its default) or an image that
// cannot be read. Stream errors propagate.
bool LoadSettings(CStream &stream, GameSettings &settings);
// The writer of the authoring side, used by the pack tool.
void SaveSettings(CStream &stream, const GameSettings &settings);

// The full-screen width chosen by `Resolution`.
int32_t FullScreenWidth(const GameSettings &settings);
