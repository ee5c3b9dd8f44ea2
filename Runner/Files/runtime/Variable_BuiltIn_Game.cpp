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
  return index >= 0 && index < 8 ? size_t(index) : 0;
}

// Code may run with no room (watch expressions, tests); its room values are then those
// of an empty room, and writing them changes nothing that lasts.
CRunningRoom &Room() {
  static CRunningRoom none;
  if (CRunningRoom *room = CurrentRoom()) return *room;
  none = CRunningRoom();
  return none;
}
CRoom::CBackground &Layer(int32_t index) {
  return Room().Backgrounds[Slot(index)];
}
CView &View(int32_t index) {
  return Room().Views[Slot(index)];
}

GameSettings &Settings() {
  return CurrentGame().Settings;
}
LocalDateTime Now() {
  IClock *clock = CurrentPlatform().Clock;
  return clock ? clock->Now() : LocalDateTime();
}

void Global(const char *name, Getter getter, Setter setter = nullptr) {
  RegisterGlobalVariable(name, getter, setter, setter != nullptr);
}
void Local(const char *name, Getter getter, Setter setter = nullptr) {
  RegisterInstanceVariable(name, getter, setter, setter != nullptr);
}

#define GET(expression) \
  [](CScriptInstance *, int32_t, RValue &out) { return Real(out, expression); }
#define GET_AT(expression) \
  [](CScriptInstance *, int32_t i, RValue &out) { return Real(out, expression); }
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

std::string WorkingDirectory() {
  IProcess *process = CurrentPlatform().Process;
  return process ? process->WorkingDirectory() : std::string();
}

void RegisterRunVariables() {
  Global("room", GET(CurrentRoomIndex()), SET({
           const RunStateRecord &run = RunState();
           RoomGoto(Int(value), run.TransitionKind, run.TransitionTime, run.TransitionSteps);
         }));
  Global("room_first", GET(CurrentGame().RoomOrder.FirstRoom()));
  Global("room_last", GET(CurrentGame().RoomOrder.LastRoom()));
  Global("transition_kind", GET(RunState().TransitionKind),
         SET(RunState().TransitionKind = Int(value)));
  Global("transition_time", GET(RunState().TransitionTime),
         SET(RunState().TransitionTime = Int(value)));
  Global("transition_steps", GET(RunState().TransitionSteps),
         SET(RunState().TransitionSteps = Int(value)));
  Global("score", GET(RunState().Score), SET(SetScore(Int(value))));
  Global("lives", GET(RunState().Lives), SET(SetLives(Int(value))));
  Global("game_id", GET(CurrentGame().GameId));
  Global("working_directory",
         [](CScriptInstance *, int32_t, RValue &out) { return Text(out, WorkingDirectory()); });
  Global("temp_directory",
         [](CScriptInstance *, int32_t, RValue &out) { return Text(out, TemporaryFolder()); });
  Global("instance_number", GET(Room().InstanceCount()));
  Global("instance_id", GET_AT(Room().InstanceAt(i) ? Room().InstanceAt(i)->id : -4));
}

void RegisterRoomVariables() {
  Global("room_width", GET(Room().Width));
  Global("room_height", GET(Room().Height));
  Global(
      "room_caption",
      [](CScriptInstance *, int32_t, RValue &out) { return Text(out, Room().Caption); },
      SET(Room().Caption = value.Str));
  Global("room_speed", GET(Room().Speed), SET(Room().Speed = Int(value)));
  Global("room_persistent", GET(Room().Persistent), SET(Room().Persistent = Flag(value)));
  Global("background_color", GET(Room().BackgroundColor), SET(Room().BackgroundColor = Int(value)));
  Global("background_showcolor", GET(Room().BackgroundShowColor),
         SET(Room().BackgroundShowColor = Flag(value)));
  Global("background_visible", GET_AT(Layer(i).Visible), SET_AT(Layer(i).Visible = Flag(value)));
  Global("background_foreground", GET_AT(Layer(i).Foreground),
         SET_AT(Layer(i).Foreground = Flag(value)));
  Global("background_index", GET_AT(Layer(i).Index), SET_AT(Layer(i).Index = Int(value)));
  Global("background_x", GET_AT(Layer(i).X), SET_AT(Layer(i).X = value.Real));
  Global("background_y", GET_AT(Layer(i).Y), SET_AT(Layer(i).Y = value.Real));
  Global("background_htiled", GET_AT(Layer(i).HTiled), SET_AT(Layer(i).HTiled = Flag(value)));
  Global("background_vtiled", GET_AT(Layer(i).VTiled), SET_AT(Layer(i).VTiled = Flag(value)));
  Global("background_hspeed", GET_AT(Layer(i).HSpeed), SET_AT(Layer(i).HSpeed = value.Real));
  Global("background_vspeed", GET_AT(Layer(i).VSpeed), SET_AT(Layer(i).VSpeed = value.Real));
  Global("view_enabled", GET(Room().ViewsEnabled), SET(Room().ViewsEnabled = Flag(value)));
  Global("view_current", GET(DisplayState().ViewCurrent));
  Global("view_visible", GET_AT(View(i).Visible), SET_AT(View(i).Visible = Flag(value)));
  Global("view_left", GET_AT(View(i).Left), SET_AT(View(i).Left = Int(value)));
  Global("view_top", GET_AT(View(i).Top), SET_AT(View(i).Top = Int(value)));
  Global("view_width", GET_AT(View(i).Width), SET_AT(View(i).Width = Int(value)));
  Global("view_height", GET_AT(View(i).Height), SET_AT(View(i).Height = Int(value)));
  Global("view_x", GET_AT(View(i).X), SET_AT(View(i).X = Int(value)));
  Global("view_y", GET_AT(View(i).Y), SET_AT(View(i).Y = Int(value)));
  Global("view_hborder", GET_AT(View(i).HBorder), SET_AT(View(i).HBorder = Int(value)));
  Global("view_vborder", GET_AT(View(i).VBorder), SET_AT(View(i).VBorder = Int(value)));
  Global("view_hspeed", GET_AT(View(i).HSpeed), SET_AT(View(i).HSpeed = Int(value)));
  Global("view_vspeed", GET_AT(View(i).VSpeed), SET_AT(View(i).VSpeed = Int(value)));
  Global("view_object", GET_AT(View(i).Object), SET_AT(View(i).Object = Int(value)));
}

void RegisterInputVariables() {
  Global("mouse_x", GET(MouseRoomX()));
  Global("mouse_y", GET(MouseRoomY()));
  Global("mouse_button", GET(InputState().MouseButton), SET(InputState().MouseButton = Int(value)));
  Global("keyboard_key", GET(InputState().KeyboardKey), SET(InputState().KeyboardKey = Int(value)));
  Global("keyboard_lastkey", GET(InputState().KeyboardLastKey),
         SET(InputState().KeyboardLastKey = Int(value)));
  Global(
      "keyboard_lastchar",
      [](CScriptInstance *, int32_t, RValue &out) {
        return Text(out, InputState().KeyboardLastChar);
      },
      SET(InputState().KeyboardLastChar = value.Str));
  Global(
      "keyboard_string",
      [](CScriptInstance *, int32_t, RValue &out) {
        return Text(out, InputState().KeyboardString);
      },
      SET(InputState().KeyboardString = value.Str));
}

void RegisterDisplayVariables() {
  Global("full_screen", GET(DisplayState().FullScreen), SET(SetGameFullScreen(Flag(value))));
  Global("scale_screen", GET(DisplayState().Scale), SET(SetScale(Flag(value))));
  Global("show_cursor", GET(Settings().ShowCursor), SET({
           Settings().ShowCursor = Flag(value);
           ShowGameCursor(Settings().ShowCursor);
         }));
  Global("show_score", GET(Settings().ShowScoreInCaption),
         SET(Settings().ShowScoreInCaption = Flag(value)));
  Global("keyboard_continuous", GET(Settings().KeyboardContinuous),
         SET(Settings().KeyboardContinuous = Flag(value)));
  Global("mouse_continuous", GET(Settings().MouseContinuous),
         SET(Settings().MouseContinuous = Flag(value)));
}

void RegisterClockVariables() {
  Global("fps", GET(RunState().Fps));
  Global("current_time",
         GET(double(CurrentPlatform().Clock ? CurrentPlatform().Clock->TickCount() : 0)));
  Global("current_year", GET(Now().Year));
  Global("current_month", GET(Now().Month));
  Global("current_day", GET(Now().Day));
  Global("current_weekday", GET(Now().Weekday));
  Global("current_hour", GET(Now().Hour));
  Global("current_minute", GET(Now().Minute));
  Global("current_second", GET(Now().Second));
}

// 0 normal, 1 bold, 2 italic, 3 both; a font with underline or strike-out reads as 0.
int32_t FontStyleNumber() {
  int32_t style = DrawingState().FontStyle;
  return style & (FontUnderline | FontStrikeOut) ? 0 : style;
}

void RegisterDrawingVariables() {
  Global("brush_color", GET(DrawingState().BrushColor),
         SET(DrawingState().BrushColor = Int(value)));
  Global("brush_style", GET(DrawingState().BrushStyle), SET({
           int32_t style = Int(value);
           if (style >= 0 && style <= 7) DrawingState().BrushStyle = style;
         }));
  Global("pen_color", GET(DrawingState().PenColor), SET(DrawingState().PenColor = Int(value)));
  Global("pen_size", GET(DrawingState().PenSize), SET(DrawingState().PenSize = Int(value)));
  Global("font_color", GET(DrawingState().FontColor), SET(DrawingState().FontColor = Int(value)));
  Global("font_style", GET(FontStyleNumber()), SET({
           int32_t style = Int(value);
           if (style >= 0 && style <= 3) DrawingState().FontStyle = style;
         }));
  Global("font_size", GET(DrawingState().FontSize), SET(DrawingState().FontSize = Int(value)));
  Global("font_angle", GET(DrawingState().FontAngle), SET(DrawingState().FontAngle = value.Real));
  Global(
      "font_name",
      [](CScriptInstance *, int32_t, RValue &out) { return Text(out, DrawingState().FontName); },
      SET(DrawingState().FontName = value.Str));
  Global("font_align", GET(DrawingState().FontAlign), SET(DrawingState().FontAlign = Int(value)));
  Global("screen_width", GET(DisplayState().ScreenWidth),
         SET(SetScreenSize(Int(value), DisplayState().ScreenHeight)));
  Global("screen_height", GET(DisplayState().ScreenHeight),
         SET(SetScreenSize(DisplayState().ScreenWidth, Int(value))));
}

void RegisterEventVariables() {
  Global("event_type", GET(RunningEvent().Kind));
  Global("event_number", GET(RunningEvent().Number));
  Global("event_object", GET(RunningEvent().Object));
  Global("event_action", GET(RunningEvent().ActionIndex));
  Global("secure_mode", GET(SecureMode()));
}

// The sprite values scaled by image_scale; 0 without a valid sprite.
double SpriteValue(const CInstance &self, int32_t CSprite::*field) {
  const CSprite *sprite = CurrentGame().Sprites.Get(self.sprite_index);
  return sprite ? sprite->*field * self.image_scale : 0;
}

void RegisterInstanceVariables() {
  Local("x", SELF_GET(self->x), SELF_SET(self->SetPosition(value.Real, self->y)));
  Local("y", SELF_GET(self->y), SELF_SET(self->SetPosition(self->x, value.Real)));
  Local("xprevious", SELF_GET(self->xprevious), SELF_SET(self->xprevious = value.Real));
  Local("yprevious", SELF_GET(self->yprevious), SELF_SET(self->yprevious = value.Real));
  Local("xstart", SELF_GET(self->xstart), SELF_SET(self->xstart = value.Real));
  Local("ystart", SELF_GET(self->ystart), SELF_SET(self->ystart = value.Real));
  Local("hspeed", SELF_GET(self->hspeed), SELF_SET(self->SetHSpeed(value.Real)));
  Local("vspeed", SELF_GET(self->vspeed), SELF_SET(self->SetVSpeed(value.Real)));
  Local("direction", SELF_GET(self->Direction()), SELF_SET(self->SetDirection(value.Real)));
  Local("speed", SELF_GET(self->Speed()), SELF_SET(self->SetSpeed(value.Real)));
  Local("friction", SELF_GET(self->friction), SELF_SET(self->friction = value.Real));
  Local("gravity", SELF_GET(self->gravity), SELF_SET(self->gravity = value.Real));
  Local("gravity_direction", SELF_GET(self->gravity_direction),
        SELF_SET(self->gravity_direction = value.Real));
  Local("object_index", SELF_GET(self->object_index));
  Local("id", SELF_GET(self->id));
  Local(
      "alarm",
      [](CScriptInstance *self, int32_t i, RValue &out) {
        return Real(out, AsInstance(self)->GetAlarm(int(Slot(i))));
      },
      [](CScriptInstance *self, int32_t i, const RValue &value) {
        AsInstance(self)->SetAlarm(int(Slot(i)), Int(value));
        return true;
      });
  Local("solid", SELF_GET(self->solid), SELF_SET(self->solid = Flag(value)));
  Local("visible", SELF_GET(self->visible), SELF_SET(self->visible = Flag(value)));
  Local("persistent", SELF_GET(self->persistent), SELF_SET(self->persistent = Flag(value)));
  Local("depth", SELF_GET(self->depth), SELF_SET(self->depth = value.Real));
  Local("bbox_left", SELF_GET(self->bbox_left));
  Local("bbox_right", SELF_GET(self->bbox_right));
  Local("bbox_top", SELF_GET(self->bbox_top));
  Local("bbox_bottom", SELF_GET(self->bbox_bottom));
  Local("sprite_index", SELF_GET(self->sprite_index), SELF_SET(self->SetSprite(Int(value))));
  Local("image_index", SELF_GET(self->image_index),
        SELF_SET(self->image_index = RoundHalfEven(value.Real)));
  Local("image_single", SELF_GET(self->image_single),
        SELF_SET(self->image_single = RoundHalfEven(value.Real)));
  Local("image_number", SELF_GET(self->image_number));
  Local("sprite_width", SELF_GET(SpriteValue(*self, &CSprite::Width)));
  Local("sprite_height", SELF_GET(SpriteValue(*self, &CSprite::Height)));
  Local("sprite_xoffset", SELF_GET(SpriteValue(*self, &CSprite::XOrigin)));
  Local("sprite_yoffset", SELF_GET(SpriteValue(*self, &CSprite::YOrigin)));
  Local("image_scale", SELF_GET(self->image_scale), SELF_SET(self->SetScale(value.Real)));
  Local("image_speed", SELF_GET(self->image_speed), SELF_SET(self->image_speed = value.Real));
  Local("mask_index", SELF_GET(self->mask_index), SELF_SET(self->SetMask(Int(value))));
}

}  // namespace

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
