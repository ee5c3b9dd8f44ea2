#pragma once

#include <QImage>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

#include "Game_Data.h"
#include "Support_Text.h"
#include "resources/Support_Image.h"

// The JSON forms of the game's records, shared by `vnt info` and the project folder of
// `vnt pack` and `vnt dump` (docs/project-format.md). Every record lists its fields
// once, below, under the names the rest of the program uses.

using Json = nlohmann::ordered_json;

// A project that cannot be read or written; the text names the file and the place.
class ProjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The field lists. `field(name, value)` is called for each field in order; `record` may
// be const (for writing JSON) or not (for reading it).
template <class Settings, class F>
void SettingsFields(Settings &s, F &&field) {
  field("StartFullScreen", s.StartFullScreen);
  field("ShowCursor", s.ShowCursor);
  field("ScaleScreen", s.ScaleScreen);
  field("ExclusiveMode", s.ExclusiveMode);
  field("ColorDepth", s.ColorDepth);
  field("Resolution", s.Resolution);
  field("WaitVerticalBlank", s.WaitVerticalBlank);
  field("CaptionInFullScreen", s.CaptionInFullScreen);
  field("KeyF4FullScreen", s.KeyF4FullScreen);
  field("KeyF1Information", s.KeyF1Information);
  field("KeyEscapeEnds", s.KeyEscapeEnds);
  field("KeyF5F6SaveLoad", s.KeyF5F6SaveLoad);
  field("ShowScoreInCaption", s.ShowScoreInCaption);
  field("ScoreUseBackImage", s.ScoreUseBackImage);
  field("ScoreNewColor", s.ScoreNewColor);
  field("ScoreOtherColor", s.ScoreOtherColor);
  field("ScoreBackColor", s.ScoreBackColor);
  field("ScoreFontName", s.ScoreFontName);
  field("ScoreFontSize", s.ScoreFontSize);
  field("ScoreBorder", s.ScoreBorder);
  field("KeyboardContinuous", s.KeyboardContinuous);
  field("MouseContinuous", s.MouseContinuous);
  field("FreezeWhenInactive", s.FreezeWhenInactive);
  field("ShowProgressBar", s.ShowProgressBar);
  field("UseLoadImage", s.UseLoadImage);
}

template <class Sound, class F>
void SoundFields(Sound &s, F &&field) {
  field("kind", s.Kind);
  field("file_type", s.FileType);
  field("buffers", s.Buffers);
  field("with_effects", s.WithEffects);
  field("load_on_use", s.LoadOnUse);
}

template <class Sprite, class F>
void SpriteFields(Sprite &s, F &&field) {
  field("Width", s.Width);
  field("Height", s.Height);
  field("XOrigin", s.XOrigin);
  field("YOrigin", s.YOrigin);
  field("BBoxLeft", s.BBoxLeft);
  field("BBoxTop", s.BBoxTop);
  field("BBoxRight", s.BBoxRight);
  field("BBoxBottom", s.BBoxBottom);
  field("Transparent", s.Transparent);
  field("Precise", s.Precise);
  field("VideoMemory", s.VideoMemory);
  field("LoadOnUse", s.LoadOnUse);
  field("Reserved", s.Reserved);
}

template <class Background, class F>
void BackgroundFields(Background &b, F &&field) {
  field("Width", b.Width);
  field("Height", b.Height);
  field("Transparent", b.Transparent);
  field("VideoMemory", b.VideoMemory);
  field("LoadOnUse", b.LoadOnUse);
}

template <class Object, class F>
void ObjectFields(Object &o, F &&field) {
  field("SpriteIndex", o.SpriteIndex);
  field("Solid", o.Solid);
  field("Visible", o.Visible);
  field("Depth", o.Depth);
  field("Persistent", o.Persistent);
  field("ParentIndex", o.ParentIndex);
  field("MaskIndex", o.MaskIndex);
}

template <class Action, class F>
void ActionFields(Action &a, F &&field) {
  field("ActionId", a.ActionId);
  field("AppliesTo", a.AppliesTo);
  field("Relative", a.Relative);
}

template <class Room, class F>
void RoomFields(Room &r, F &&field) {
  field("Caption", r.Caption);
  field("Speed", r.Speed);
  field("Width", r.Width);
  field("Height", r.Height);
  field("Reserved1", r.Reserved1);
  field("Reserved2", r.Reserved2);
  field("Persistent", r.Persistent);
  field("BackgroundColor", r.BackgroundColor);
  field("BackgroundShowColor", r.BackgroundShowColor);
  field("ViewsEnabled", r.ViewsEnabled);
}

template <class Layer, class F>
void LayerFields(Layer &l, F &&field) {
  field("Visible", l.Visible);
  field("Foreground", l.Foreground);
  field("Index", l.Index);
  field("X", l.X);
  field("Y", l.Y);
  field("HTiled", l.HTiled);
  field("VTiled", l.VTiled);
  field("HSpeed", l.HSpeed);
  field("VSpeed", l.VSpeed);
}

template <class View, class F>
void ViewFields(View &v, F &&field) {
  field("Visible", v.Visible);
  field("Left", v.Left);
  field("Top", v.Top);
  field("Width", v.Width);
  field("Height", v.Height);
  field("X", v.X);
  field("Y", v.Y);
  field("HBorder", v.HBorder);
  field("VBorder", v.VBorder);
  field("HSpeed", v.HSpeed);
  field("VSpeed", v.VSpeed);
  field("Object", v.Object);
}

template <class Instance, class F>
void InstanceFields(Instance &i, F &&field) {
  field("x", i.X);
  field("y", i.Y);
  field("object_index", i.ObjectIndex);
  field("id", i.Id);
}

// One field's JSON value. Room positions are doubles that the file stores as integers.
inline Json FieldJson(bool value) {
  return value;
}
inline Json FieldJson(int32_t value) {
  return value;
}
inline Json FieldJson(const std::string &value) {
  return Latin1ToUtf8(value);
}
Json FieldJson(double value);

// Fills a JSON object with the fields a field list gives it, in order.
struct JsonFieldWriter {
  Json &json;
  template <class T>
  void operator()(const char *name, const T &value) const {
    json[name] = FieldJson(value);
  }
};

// Indented JSON text ending in a line feed; lists and objects of plain values that fit
// stay on one line, so that a project reads and diffs well.
std::string JsonText(const Json &json);

// The settings in their table order, with the two pictures (as the caller writes them) at
// their places: the high-score picture after its flag, the loading picture last.
Json SettingsJson(const GameSettings &settings, Json scoreBackImage, Json loadPicture);

// {"name": NAME}, the start of every present entry of a resource list.
Json NamedJson(const std::string &name);
// A room with all its fields, its 8 layers, 8 views and its instances.
Json RoomJson(const CRoom &room, const std::string &name);

// Code texts in a project have line-feed line ends; the game holds carriage return + line
// feed, as the authoring tool writes them, so that lines are counted right in error
// reports. CodeForGame turns every line feed not preceded by a carriage return into both;
// CodeForProject does the reverse, and is false (the text left alone) for code whose line
// ends are not all CR LF, which a project keeps byte for byte instead.
std::string CodeForGame(const std::string &text);
bool CodeForProject(const std::string &code, std::string &text);

// The names of the nine event kinds in a project's objects, by kind.
extern const char *const EventKindNames[EventKindCount];

// File names made from resource names, for one folder: bytes other than letters, digits,
// '-' and '_' become '_' (so no separator and no "..") and a name already given, in any
// case, gets a number. The true name stays in the JSON.
class SafeFileNames {
 public:
  std::string Make(const std::string &name, const std::string &extension);

 private:
  std::set<std::string> used_;
};

// The project folder: reads it into `game` (cleared first) or writes `game` into `dir`,
// which must exist and be empty. Both throw ProjectError.
void ReadProject(const std::filesystem::path &dir, CGameData &game);
void WriteProject(const CGameData &game, const std::filesystem::path &dir);
