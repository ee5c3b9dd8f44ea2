/*
 * Reads and writes the settings as one run of fields without tags, so LoadSettings and
 * SaveSettings must keep the same fields in the same order. Both begin with the version word 400.
 * Two images appear in the stream only when the flag just before them is true. FullScreenWidth
 * turns the stored resolution code into pixels.
 */
#include "Game_Settings.h"

// Assigning a fresh record also releases both images, so none from an earlier load remains.
void ResetSettings(GameSettings &settings) { settings = GameSettings(); }

bool LoadSettings(CStream &stream, GameSettings &s) {
  ResetSettings(s);
  if (stream.ReadInt() != 400) return false;
  s.StartFullScreen = stream.ReadBool();
  s.ShowCursor = stream.ReadBool();
  s.ScaleScreen = stream.ReadBool();
  s.ExclusiveMode = stream.ReadBool();
  s.ColorDepth = stream.ReadInt();
  s.Resolution = stream.ReadInt();
  s.WaitVerticalBlank = stream.ReadBool();
  s.CaptionInFullScreen = stream.ReadBool();
  s.KeyF4FullScreen = stream.ReadBool();
  s.KeyF1Information = stream.ReadBool();
  s.KeyEscapeEnds = stream.ReadBool();
  s.KeyF5F6SaveLoad = stream.ReadBool();
  s.ShowScoreInCaption = stream.ReadBool();
  s.ScoreUseBackImage = stream.ReadBool();
  // On failure the fields already read stay as read, and those after the image keep their
  // defaults.
  if (s.ScoreUseBackImage && !Bitmap24_LoadImage(stream, s.ScoreBackImage)) return false;
  s.ScoreNewColor = stream.ReadInt();
  s.ScoreOtherColor = stream.ReadInt();
  s.ScoreBackColor = stream.ReadInt();
  s.ScoreFontName = stream.ReadString();
  s.ScoreFontSize = stream.ReadInt();
  s.ScoreBorder = stream.ReadBool();
  s.KeyboardContinuous = stream.ReadBool();
  s.MouseContinuous = stream.ReadBool();
  s.FreezeWhenInactive = stream.ReadBool();
  s.ShowProgressBar = stream.ReadBool();
  s.UseLoadImage = stream.ReadBool();
  if (s.UseLoadImage && !Bitmap24_LoadImage(stream, s.LoadPicture)) return false;
  return true;
}

namespace {
// The flag before the image is already written as true, so a null image still needs a word in its
// place: -1.
void SaveOptionalImage(CStream &stream, const Bitmap24 *image) {
  if (image)
    Bitmap24_SaveImage(stream, image);
  else
    stream.WriteInt(-1);
}
}  // namespace

void SaveSettings(CStream &stream, const GameSettings &s) {
  stream.WriteInt(400);
  // The list order is the file order; it breaks off here because two integers come next.
  for (bool b : {s.StartFullScreen, s.ShowCursor, s.ScaleScreen, s.ExclusiveMode}) stream.WriteBool(b);
  stream.WriteInt(s.ColorDepth);
  stream.WriteInt(s.Resolution);
  for (bool b : {s.WaitVerticalBlank, s.CaptionInFullScreen, s.KeyF4FullScreen, s.KeyF1Information,
                 s.KeyEscapeEnds, s.KeyF5F6SaveLoad, s.ShowScoreInCaption, s.ScoreUseBackImage})
    stream.WriteBool(b);
  if (s.ScoreUseBackImage) SaveOptionalImage(stream, s.ScoreBackImage.get());
  stream.WriteInt(s.ScoreNewColor);
  stream.WriteInt(s.ScoreOtherColor);
  stream.WriteInt(s.ScoreBackColor);
  stream.WriteString(s.ScoreFontName);
  stream.WriteInt(s.ScoreFontSize);
  for (bool b : {s.ScoreBorder, s.KeyboardContinuous, s.MouseContinuous, s.FreezeWhenInactive,
                 s.ShowProgressBar, s.UseLoadImage})
    stream.WriteBool(b);
  if (s.UseLoadImage) SaveOptionalImage(stream, s.LoadPicture.get());
}

// The code is stored unchecked on loading, so 1 and any unlisted value, such as 7, give 800.
int32_t FullScreenWidth(const GameSettings &settings) {
  switch (settings.Resolution) {
    case 0: return 640;
    case 2: return 1024;
    case 3: return 1280;
    default: return 800;
  }
}
