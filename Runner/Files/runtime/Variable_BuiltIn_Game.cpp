/*
 * Fills the built-in variable tables with the names game code can read and write, pairing each
 * with a getter and, unless it is read-only, a setter. The macros wrap one expression or statement
 * in a small function that reaches the state when the variable is used, not when it is registered.
 * Globals ignore the instance they are handed, while instance variables work on it. Ids follow the
 * order of registration, so an entry added in the middle renumbers those after it in its table.
 */
#include "runtime/Variable_BuiltIn_Game.h"

#include "Game_Data.h"
#include "Support_Math.h"
#include "graphics/Graphics_GDI.h"
#include "graphics/Graphics_Main.h"
#include "platform/Platform.h"
#include "runtime/Event_Main.h"
#include "runtime/Function_File.h"
#include "runtime/Instance_Class.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Command.h"
#include "runtime/Run_Game.h"
#include "runtime/Run_Main.h"
#include "script/Code_Variable.h"
#include "script/Variable_BuiltIn.h"

// Getters and setters are one-line operations on the state they name. They are grouped by
// what they reach: the run, the room, the input, the display, the clock, the instance.

namespace {

using Getter = BuiltInGetter;
using Setter = BuiltInSetter;

// Numbers, flags, colors and ids all leave as a real, so a set flag reads as 1. The result is true
// so that a getter can end with this call.
bool Real(RValue &out, double value) {
  out.SetReal(value);
  return true;
}
bool Text(RValue &out, const std::string &value) {
  out.SetString(value);
  return true;
}
int32_t Int(const RValue &value) {
  return BuiltInInteger(value);
}
bool Flag(const RValue &value) {
  return BuiltInFlag(value);
}

// The 8-slot arrays take 0 for an index outside 0..7.
size_t Slot(int32_t index) {
  // The range is tested before the cast, because -1 as a size_t would be a huge index. Slot(7)
  // gives 7, while Slot(8) and Slot(-1) give 0, so a write at a bad index lands in element 0.
  return index >= 0 && index < 8 ? size_t(index) : 0;
}

// Code may run with no room (watch expressions, tests); its room values are then those
// of an empty room, and writing them changes nothing that lasts.
CRunningRoom &Room() {
  // Static, because callers get a reference that has to outlive this call.
  static CRunningRoom none;
  if (CRunningRoom *room = CurrentRoom()) return *room;
  // Emptied again at each use without a room, so a value written through one call is gone by the
  // next: setting room_speed and then reading it gives the default.
  none = CRunningRoom();
  return none;
}
// Returned by reference, so the same expression serves a getter and a setter. The slot is mapped
// here, which lets the entries below pass the script's index as it comes.
CRoom::CBackground &Layer(int32_t index) {
  return Room().Backgrounds[Slot(index)];
}
CView &View(int32_t index) {
  return Room().Views[Slot(index)];
}

// These live in the game's data, not in the run record, so assigning a fresh RunStateRecord does
// not bring back values a script has changed.
GameSettings &Settings() {
  return CurrentGame().Settings;
}
// Reads the clock at each call, so current_minute and current_second read one after the other come
// from two moments. Without a clock the fields have their defaults.
LocalDateTime Now() {
  IClock *clock = CurrentPlatform().Clock;
  return clock ? clock->Now() : LocalDateTime();
}

// Each entry names the kind of its value and, for an array, what its index counts.
constexpr const char *Slots = "0 to 7";
constexpr const char *InstancePositions = "instance position, from 0";

// A variable is writable exactly when a setter is given; leaving it out is how an entry is made
// read-only. An entry whose getter uses its index should also pass `index`, which describes that
// index.
void Global(const char *name, const char *kind, Getter getter, Setter setter = nullptr,
            const char *index = "") {
  RegisterGlobalVariable(name, getter, setter, setter != nullptr, {kind, index});
}
// Works as Global does, but for the instance table, whose ids are counted separately.
void Local(const char *name, const char *kind, Getter getter, Setter setter = nullptr,
           const char *index = "") {
  RegisterInstanceVariable(name, getter, setter, setter != nullptr, {kind, index});
}

// Nothing is captured, so the expression can use only what is visible at file level. It is
// evaluated anew at each read.
#define GET(expression) \
  [](CScriptInstance *, int32_t, RValue &out) { return Real(out, expression); }
// Here `i` is the index just as the script gave it; the expression has to bring it into range
// itself, as Layer, View and Slot do.
#define GET_AT(expression) \
  [](CScriptInstance *, int32_t i, RValue &out) { return Real(out, expression); }
// The statement sees the assigned value as `value`. It may be a braced block, but braces do not
// protect commas in a macro argument: a comma outside parentheses, as in a declaration of two
// variables, would split it and fail to compile.
#define SET(statement)                                  \
  [](CScriptInstance *, int32_t, const RValue &value) { \
    statement;                                          \
    return true;                                        \
  }
#define SET_AT(statement)                                 \
  [](CScriptInstance *, int32_t i, const RValue &value) { \
    statement;                                            \
    return true;                                          \
  }
// Provides `self` to the expression. It is used without a null test, so the caller must hand over
// an instance.
#define SELF_GET(expression)                            \
  [](CScriptInstance *instance, int32_t, RValue &out) { \
    CInstance *self = AsInstance(instance);             \
    return Real(out, expression);                       \
  }
#define SELF_SET(statement)                                     \
  [](CScriptInstance *instance, int32_t, const RValue &value) { \
    CInstance *self = AsInstance(instance);                     \
    statement;                                                  \
    return true;                                                \
  }

// Asked of the platform at each read, so a change of directory during the game shows up. Without a
// process service the text is empty.
std::string WorkingDirectory() {
  IProcess *process = CurrentPlatform().Process;
  return process ? process->WorkingDirectory() : std::string();
}

void RegisterRunVariables() {
  // Assigning a room uses the transition settings in force at that moment, so a script has to set
  // transition_kind, transition_time and transition_steps before it sets `room`.
  Global("room", "room", GET(CurrentRoomIndex()), SET({
           const RunStateRecord &run = RunState();
           RoomGoto(Int(value), run.TransitionKind, run.TransitionTime, run.TransitionSteps);
         }));
  // Taken from the room order at each read; the first room in that order need not have index 0.
  Global("room_first", "room", GET(CurrentGame().RoomOrder.FirstRoom()));
  Global("room_last", "room", GET(CurrentGame().RoomOrder.LastRoom()));
  Global("transition_kind", "integer", GET(RunState().TransitionKind),
         SET(RunState().TransitionKind = Int(value)));
  Global("transition_time", "integer", GET(RunState().TransitionTime),
         SET(RunState().TransitionTime = Int(value)));
  Global("transition_steps", "integer", GET(RunState().TransitionSteps),
         SET(RunState().TransitionSteps = Int(value)));
  // Score and lives are read straight from the record but written through SetScore and SetLives.
  // Storing into the record directly would pass those functions by.
  Global("score", "integer", GET(RunState().Score), SET(SetScore(Int(value))));
  Global("lives", "integer", GET(RunState().Lives), SET(SetLives(Int(value))));
  Global("game_id", "integer", GET(CurrentGame().GameId));
  Global("working_directory", "text",
         [](CScriptInstance *, int32_t, RValue &out) { return Text(out, WorkingDirectory()); });
  Global("temp_directory", "text",
         [](CScriptInstance *, int32_t, RValue &out) { return Text(out, TemporaryFolder()); });
  Global("instance_number", "integer", GET(Room().InstanceCount()));
  // The index is a position among the room's instances, so it is not limited to 0 to 7 and does
  // not go through Slot. A position where InstanceAt finds nothing reads as -4 instead of
  // following a null pointer.
  Global("instance_id", "instance", GET_AT(Room().InstanceAt(i) ? Room().InstanceAt(i)->id : -4),
         nullptr, InstancePositions);
}

void RegisterRoomVariables() {
  // Width and height have no setter: a script can read the size of the room but not change it
  // here.
  Global("room_width", "integer", GET(Room().Width));
  Global("room_height", "integer", GET(Room().Height));
  // The getter is written out because GET can only give a real. The setter takes the value's text
  // member as it is and does not turn a number into text.
  Global(
      "room_caption", "text",
      [](CScriptInstance *, int32_t, RValue &out) { return Text(out, Room().Caption); },
      SET(Room().Caption = value.Str));
  Global("room_speed", "integer", GET(Room().Speed), SET(Room().Speed = Int(value)));
  Global("room_persistent", "flag", GET(Room().Persistent), SET(Room().Persistent = Flag(value)));
  Global("background_color", "color", GET(Room().BackgroundColor),
         SET(Room().BackgroundColor = Int(value)));
  Global("background_showcolor", "flag", GET(Room().BackgroundShowColor),
         SET(Room().BackgroundShowColor = Flag(value)));
  // For this and the other layer entries, an index outside the slots works on layer 0:
  // background_visible[9] reads and writes the same flag as background_visible[0].
  Global("background_visible", "flag", GET_AT(Layer(i).Visible),
         SET_AT(Layer(i).Visible = Flag(value)), Slots);
  Global("background_foreground", "flag", GET_AT(Layer(i).Foreground),
         SET_AT(Layer(i).Foreground = Flag(value)), Slots);
  Global("background_index", "background", GET_AT(Layer(i).Index),
         SET_AT(Layer(i).Index = Int(value)), Slots);
  // Positions and speeds of layers keep their fraction by taking the real directly, unlike those
  // of views below, which go through Int.
  Global("background_x", "real", GET_AT(Layer(i).X), SET_AT(Layer(i).X = value.Real), Slots);
  Global("background_y", "real", GET_AT(Layer(i).Y), SET_AT(Layer(i).Y = value.Real), Slots);
  Global("background_htiled", "flag", GET_AT(Layer(i).HTiled),
         SET_AT(Layer(i).HTiled = Flag(value)), Slots);
  Global("background_vtiled", "flag", GET_AT(Layer(i).VTiled),
         SET_AT(Layer(i).VTiled = Flag(value)), Slots);
  Global("background_hspeed", "real", GET_AT(Layer(i).HSpeed), SET_AT(Layer(i).HSpeed = value.Real),
         Slots);
  Global("background_vspeed", "real", GET_AT(Layer(i).VSpeed), SET_AT(Layer(i).VSpeed = value.Real),
         Slots);
  Global("view_enabled", "flag", GET(Room().ViewsEnabled), SET(Room().ViewsEnabled = Flag(value)));
  // Comes from the display state rather than the room and cannot be set by a script.
  Global("view_current", "integer", GET(DisplayState().ViewCurrent));
  Global("view_visible", "flag", GET_AT(View(i).Visible), SET_AT(View(i).Visible = Flag(value)),
         Slots);
  Global("view_left", "integer", GET_AT(View(i).Left), SET_AT(View(i).Left = Int(value)), Slots);
  Global("view_top", "integer", GET_AT(View(i).Top), SET_AT(View(i).Top = Int(value)), Slots);
  Global("view_width", "integer", GET_AT(View(i).Width), SET_AT(View(i).Width = Int(value)), Slots);
  Global("view_height", "integer", GET_AT(View(i).Height), SET_AT(View(i).Height = Int(value)),
         Slots);
  Global("view_x", "integer", GET_AT(View(i).X), SET_AT(View(i).X = Int(value)), Slots);
  Global("view_y", "integer", GET_AT(View(i).Y), SET_AT(View(i).Y = Int(value)), Slots);
  Global("view_hborder", "integer", GET_AT(View(i).HBorder), SET_AT(View(i).HBorder = Int(value)),
         Slots);
  Global("view_vborder", "integer", GET_AT(View(i).VBorder), SET_AT(View(i).VBorder = Int(value)),
         Slots);
  Global("view_hspeed", "integer", GET_AT(View(i).HSpeed), SET_AT(View(i).HSpeed = Int(value)),
         Slots);
  Global("view_vspeed", "integer", GET_AT(View(i).VSpeed), SET_AT(View(i).VSpeed = Int(value)),
         Slots);
  Global("view_object", "object", GET_AT(View(i).Object), SET_AT(View(i).Object = Int(value)),
         Slots);
}

void RegisterInputVariables() {
  // The mouse position is worked out by a function at each read and has no setter; the other input
  // values are plain fields that a script may overwrite.
  Global("mouse_x", "integer", GET(MouseRoomX()));
  Global("mouse_y", "integer", GET(MouseRoomY()));
  Global("mouse_button", "integer", GET(InputState().MouseButton),
         SET(InputState().MouseButton = Int(value)));
  Global("keyboard_key", "key", GET(InputState().KeyboardKey),
         SET(InputState().KeyboardKey = Int(value)));
  Global("keyboard_lastkey", "key", GET(InputState().KeyboardLastKey),
         SET(InputState().KeyboardLastKey = Int(value)));
  Global(
      "keyboard_lastchar", "text",
      [](CScriptInstance *, int32_t, RValue &out) {
        return Text(out, InputState().KeyboardLastChar);
      },
      SET(InputState().KeyboardLastChar = value.Str));
  Global(
      "keyboard_string", "text",
      [](CScriptInstance *, int32_t, RValue &out) {
        return Text(out, InputState().KeyboardString);
      },
      SET(InputState().KeyboardString = value.Str));
}

void RegisterDisplayVariables() {
  // Reading takes the stored flag, but writing calls a function, since changing the flag alone
  // would not go through the code that switches the display. The same holds for scale_screen.
  Global("full_screen", "flag", GET(DisplayState().FullScreen),
         SET(SetGameFullScreen(Flag(value))));
  Global("scale_screen", "flag", GET(DisplayState().Scale), SET(SetScale(Flag(value))));
  // Stores the flag first and then hands the stored value to ShowGameCursor, so the setting and
  // the visible cursor agree. Leaving out the second step would change only what the variable
  // reads.
  Global("show_cursor", "flag", GET(Settings().ShowCursor), SET({
           Settings().ShowCursor = Flag(value);
           ShowGameCursor(Settings().ShowCursor);
         }));
  // This flag and the two after it are only stored; nothing else happens at the moment of
  // assignment.
  Global("show_score", "flag", GET(Settings().ShowScoreInCaption),
         SET(Settings().ShowScoreInCaption = Flag(value)));
  Global("keyboard_continuous", "flag", GET(Settings().KeyboardContinuous),
         SET(Settings().KeyboardContinuous = Flag(value)));
  Global("mouse_continuous", "flag", GET(Settings().MouseContinuous),
         SET(Settings().MouseContinuous = Flag(value)));
}

void RegisterClockVariables() {
  Global("fps", "integer", GET(RunState().Fps));
  // Reads as 0 without a clock. The conversion to double keeps whole counts exact up to 2 to the
  // power 53.
  Global("current_time", "integer",
         GET(double(CurrentPlatform().Clock ? CurrentPlatform().Clock->TickCount() : 0)));
  Global("current_year", "integer", GET(Now().Year));
  Global("current_month", "integer", GET(Now().Month));
  Global("current_day", "integer", GET(Now().Day));
  Global("current_weekday", "integer", GET(Now().Weekday));
  Global("current_hour", "integer", GET(Now().Hour));
  Global("current_minute", "integer", GET(Now().Minute));
  Global("current_second", "integer", GET(Now().Second));
}

// 0 normal, 1 bold, 2 italic, 3 both; a font with underline or strike-out reads as 0.
int32_t FontStyleNumber() {
  int32_t style = DrawingState().FontStyle;
  // The mask is applied before the choice is made, so a single unwanted bit hides the rest: bold
  // with underline reads as 0, not as 1.
  return style & (FontUnderline | FontStrikeOut) ? 0 : style;
}

void RegisterDrawingVariables() {
  Global("brush_color", "color", GET(DrawingState().BrushColor),
         SET(DrawingState().BrushColor = Int(value)));
  // A number outside 0 to 7 leaves the style as it was. The setter still returns true, so
  // assigning 8 raises no error from here.
  Global("brush_style", "integer", GET(DrawingState().BrushStyle), SET({
           int32_t style = Int(value);
           if (style >= 0 && style <= 7) DrawingState().BrushStyle = style;
         }));
  Global("pen_color", "color", GET(DrawingState().PenColor),
         SET(DrawingState().PenColor = Int(value)));
  Global("pen_size", "integer", GET(DrawingState().PenSize),
         SET(DrawingState().PenSize = Int(value)));
  Global("font_color", "color", GET(DrawingState().FontColor),
         SET(DrawingState().FontColor = Int(value)));
  // Writing replaces the whole style, which drops underline and strike-out. Since an underlined
  // font reads as 0, assigning font_style to itself removes the underline. Numbers outside 0 to 3
  // are ignored.
  Global("font_style", "integer", GET(FontStyleNumber()), SET({
           int32_t style = Int(value);
           if (style >= 0 && style <= 3) DrawingState().FontStyle = style;
         }));
  Global("font_size", "integer", GET(DrawingState().FontSize),
         SET(DrawingState().FontSize = Int(value)));
  Global("font_angle", "real", GET(DrawingState().FontAngle),
         SET(DrawingState().FontAngle = value.Real));
  Global(
      "font_name", "text",
      [](CScriptInstance *, int32_t, RValue &out) { return Text(out, DrawingState().FontName); },
      SET(DrawingState().FontName = value.Str));
  Global("font_align", "integer", GET(DrawingState().FontAlign),
         SET(DrawingState().FontAlign = Int(value)));
  // Each of the two setters passes the current value of the other side. Going from 640 by 480 to
  // 800 by 600 therefore takes two calls, with 800 by 480 in between when the width is set first.
  Global("screen_width", "integer", GET(DisplayState().ScreenWidth),
         SET(SetScreenSize(Int(value), DisplayState().ScreenHeight)));
  Global("screen_height", "integer", GET(DisplayState().ScreenHeight),
         SET(SetScreenSize(DisplayState().ScreenWidth, Int(value))));
}

// None of these has a setter: a script can ask which event and action it runs in but cannot alter
// them.
void RegisterEventVariables() {
  Global("event_type", "integer", GET(RunningEvent().Kind));
  Global("event_number", "integer", GET(RunningEvent().Number));
  Global("event_object", "object", GET(RunningEvent().Object));
  Global("event_action", "integer", GET(RunningEvent().ActionIndex));
  Global("secure_mode", "flag", GET(SecureMode()));
}

// The sprite values scaled by image_scale; 0 without a valid sprite.
double SpriteValue(const CInstance &self, int32_t CSprite::*field) {
  // Looked up at each read, so the result follows a change of sprite_index at once.
  const CSprite *sprite = CurrentGame().Sprites.Get(self.sprite_index);
  // The member pointer picks the field before the multiplication: a Width of 32 at an image_scale
  // of 1.5 gives 48. The product is not rounded.
  return sprite ? sprite->*field * self.image_scale : 0;
}

void RegisterInstanceVariables() {
  // Both coordinates move through SetPosition, each setter passing the other one unchanged.
  // Storing into x or y directly would bypass whatever the instance does on a move.
  Local("x", "real", SELF_GET(self->x), SELF_SET(self->SetPosition(value.Real, self->y)));
  Local("y", "real", SELF_GET(self->y), SELF_SET(self->SetPosition(self->x, value.Real)));
  Local("xprevious", "real", SELF_GET(self->xprevious), SELF_SET(self->xprevious = value.Real));
  Local("yprevious", "real", SELF_GET(self->yprevious), SELF_SET(self->yprevious = value.Real));
  Local("xstart", "real", SELF_GET(self->xstart), SELF_SET(self->xstart = value.Real));
  Local("ystart", "real", SELF_GET(self->ystart), SELF_SET(self->ystart = value.Real));
  // hspeed and vspeed describe the same motion as direction and speed, so writing any of the four
  // goes through a method of the instance instead of a plain store.
  Local("hspeed", "real", SELF_GET(self->hspeed), SELF_SET(self->SetHSpeed(value.Real)));
  Local("vspeed", "real", SELF_GET(self->vspeed), SELF_SET(self->SetVSpeed(value.Real)));
  Local("direction", "real", SELF_GET(self->Direction()), SELF_SET(self->SetDirection(value.Real)));
  Local("speed", "real", SELF_GET(self->Speed()), SELF_SET(self->SetSpeed(value.Real)));
  Local("friction", "real", SELF_GET(self->friction), SELF_SET(self->friction = value.Real));
  Local("gravity", "real", SELF_GET(self->gravity), SELF_SET(self->gravity = value.Real));
  Local("gravity_direction", "real", SELF_GET(self->gravity_direction),
        SELF_SET(self->gravity_direction = value.Real));
  Local("object_index", "object", SELF_GET(self->object_index));
  Local("id", "instance", SELF_GET(self->id));
  // Written out by hand because no macro provides both the instance and the index. The index is
  // mapped by Slot, so alarm[12] is alarm[0].
  Local(
      "alarm", "integer",
      [](CScriptInstance *self, int32_t i, RValue &out) {
        return Real(out, AsInstance(self)->GetAlarm(int(Slot(i))));
      },
      [](CScriptInstance *self, int32_t i, const RValue &value) {
        AsInstance(self)->SetAlarm(int(Slot(i)), Int(value));
        return true;
      },
      Slots);
  Local("solid", "flag", SELF_GET(self->solid), SELF_SET(self->solid = Flag(value)));
  Local("visible", "flag", SELF_GET(self->visible), SELF_SET(self->visible = Flag(value)));
  Local("persistent", "flag", SELF_GET(self->persistent), SELF_SET(self->persistent = Flag(value)));
  Local("depth", "real", SELF_GET(self->depth), SELF_SET(self->depth = value.Real));
  // The bounding box is read-only; a script influences it through the other variables.
  Local("bbox_left", "integer", SELF_GET(self->bbox_left));
  Local("bbox_right", "integer", SELF_GET(self->bbox_right));
  Local("bbox_top", "integer", SELF_GET(self->bbox_top));
  Local("bbox_bottom", "integer", SELF_GET(self->bbox_bottom));
  // Goes through SetSprite rather than storing the number, as image_scale and mask_index go
  // through methods of their own.
  Local("sprite_index", "sprite", SELF_GET(self->sprite_index),
        SELF_SET(self->SetSprite(Int(value))));
  // The real is rounded explicitly here and for image_single, where other whole-number variables
  // use Int.
  Local("image_index", "integer", SELF_GET(self->image_index),
        SELF_SET(self->image_index = RoundHalfEven(value.Real)));
  Local("image_single", "integer", SELF_GET(self->image_single),
        SELF_SET(self->image_single = RoundHalfEven(value.Real)));
  Local("image_number", "integer", SELF_GET(self->image_number));
  // This and the next three share SpriteValue and differ only in the sprite field they name. They
  // have no setter.
  Local("sprite_width", "real", SELF_GET(SpriteValue(*self, &CSprite::Width)));
  Local("sprite_height", "real", SELF_GET(SpriteValue(*self, &CSprite::Height)));
  Local("sprite_xoffset", "real", SELF_GET(SpriteValue(*self, &CSprite::XOrigin)));
  Local("sprite_yoffset", "real", SELF_GET(SpriteValue(*self, &CSprite::YOrigin)));
  Local("image_scale", "real", SELF_GET(self->image_scale), SELF_SET(self->SetScale(value.Real)));
  Local("image_speed", "real", SELF_GET(self->image_speed),
        SELF_SET(self->image_speed = value.Real));
  Local("mask_index", "sprite", SELF_GET(self->mask_index), SELF_SET(self->SetMask(Int(value))));
}

}  // namespace

// The order of these calls is part of the id scheme. The globals take 11 to 23 for the run, 24 to
// 53 for the room, 54 to 60 for input, 61 to 66 for the display, 67 to 75 for the clock, 76 to 87
// for drawing and 88 to 92 for events. Instance variables have a table of their own, from 1000 to
// 1034.
void RegisterGameVariables() {
  RegisterRunVariables();
  RegisterRoomVariables();
  RegisterInputVariables();
  RegisterDisplayVariables();
  RegisterClockVariables();
  RegisterDrawingVariables();
  RegisterEventVariables();
  RegisterInstanceVariables();
}
