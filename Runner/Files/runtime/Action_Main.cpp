// The instance and game actions: create, change and destroy instances, set sprites and
// alarms, change rooms, save and load, score and lives, messages and sounds.

#include "Game_Data.h"
#include "runtime/Action_Arguments.h"
#include "runtime/Event_Main.h"
#include "runtime/Run_Command.h"
#include "runtime/Run_Command_Game.h"
#include "runtime/Run_Command_Sound.h"
#include "runtime/Run_Game.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_Save.h"
#include "script/Code_Variable.h"

namespace {

using Args = ActionArguments;

// Room actions change rooms with a transition of this time and these steps.
constexpr int32_t ActionTransitionTime = 1000;
constexpr int32_t ActionTransitionSteps = 40;

bool CreateAction(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // The object number is never shifted; only the position follows the relative flag, so relative
  // 0, 0 creates the new instance where this one stands.
  int32_t object = args.Integer(0);
  double x = args.X(1), y = args.Y(2);
  CreateInstance(object, x, y);
  return true;
}

bool DestroyAction(CInstance *self, CInstance *, const CAction &) {
  // This is the last use of self in the action; anything that must read the instance belongs
  // before the call.
  DestroyInstance(*self);
  return true;
}

bool ChangeAction(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // Evaluated in its own statement so that the object's expression runs before that of the perform
  // flag.
  int32_t object = args.Integer(0);
  ChangeInstance(*self, object, args.YesNo(1));
  return true;
}

bool DestroyAtPointAction(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // With the relative flag the point is counted from the instance, so 0, 0 then means its own
  // position.
  double x = args.X(0), y = args.Y(1);
  DestroyAtPoint(x, y);
  return true;
}

// 51: a scale of 0 or less keeps the current one.
bool SpriteAction(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  int32_t sprite = args.Integer(0);
  double scale = args.Number(1);
  // The sprite is set whatever its number is, but the scale changes only when that sprite exists.
  // A scale of 2 with a missing sprite therefore leaves the scale alone.
  SetInstanceSprite(*self, sprite);
  if (CurrentGame().Sprites.Exists(sprite) && scale > 0) self->SetScale(scale);
  return true;
}

// 12: here a clear relative flag adds to a running alarm and a set one replaces it, the
// other way round from every other action; games rely on it.
bool AlarmAction(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  int32_t steps = args.Integer(0);
  int32_t index = args.Integer(1);
  // A negative value counts as an alarm that is not running, and 0 still counts as running. For 5
  // steps and an alarm at 10, a clear flag gives 15 and a set one 5; for an alarm at -1 both give
  // 5, since adding to it would lose a step.
  int32_t current = self->GetAlarm(index);
  self->SetAlarm(index, !args.Relative() && current >= 0 ? current + steps : steps);
  return true;
}

bool GotoRoomAction(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // The room is evaluated before the transition; neither follows the relative flag.
  int32_t room = args.Integer(0);
  RoomGoto(room, args.Integer(1), ActionTransitionTime, ActionTransitionSteps);
  return true;
}

bool PreviousRoomAction(CInstance *self, CInstance *other, const CAction &action) {
  // The only argument is the transition, at index 0; in GotoRoomAction it is at index 1, after the
  // room.
  RoomGotoPrevious(Args(self, other, action).Integer(0), ActionTransitionTime,
                   ActionTransitionSteps);
  return true;
}

bool NextRoomAction(CInstance *self, CInstance *other, const CAction &action) {
  RoomGotoNext(Args(self, other, action).Integer(0), ActionTransitionTime, ActionTransitionSteps);
  return true;
}

bool RestartRoomAction(CInstance *self, CInstance *other, const CAction &action) {
  RoomRestart(Args(self, other, action).Integer(0), ActionTransitionTime, ActionTransitionSteps);
  return true;
}

bool SaveAction(CInstance *self, CInstance *other, const CAction &action) {
  // The file name is taken as stored, so quotes or an expression in it are not evaluated.
  // LoadAction reads its name the same way, which lets the same stored text name the same file in
  // both.
  SaveGame(Args(self, other, action).RawText(0));
  return true;
}

// 58: the rooms are replaced after the step, when no event runs on them any more.
bool LoadAction(CInstance *self, CInstance *other, const CAction &action) {
  // This only hands the request on; the actions that follow in the same event still run with the
  // present rooms and instances.
  RequestLoad(Args(self, other, action).RawText(0));
  return true;
}

// 23: here the redraw choice counts from 0.5 on.
bool SleepAction(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  int32_t milliseconds = args.Integer(0);
  // ConditionTrue is used in place of YesNo on purpose of the boundary: a value of exactly 0.5 is
  // yes here and no there, so the two cannot be swapped.
  SleepFor(milliseconds, ConditionTrue(args.Number(1)));
  return true;
}

bool ScoreAction(CInstance *self, CInstance *other, const CAction &action) {
  // The sum is made in floating point and converted to an integer once, at the end. With a score
  // of 100, an argument of 10 gives 110 when relative and 10 when not; a negative relative
  // argument takes points away.
  SetScore(RealToInt(Args(self, other, action).RelativeTo(0, RunState().Score)));
  return true;
}

bool LivesAction(CInstance *self, CInstance *other, const CAction &action) {
  // Works like the score: with 3 lives, a relative -1 leaves 2, while -1 without the flag asks for
  // -1 lives.
  SetLives(RealToInt(Args(self, other, action).RelativeTo(0, RunState().Lives)));
  return true;
}

bool HighscoreAction(CInstance *, CInstance *, const CAction &) {
  // The present score is passed along, so an action that changes the score has to come before this
  // one to count.
  ShowHighscores(RunState().Score);
  return true;
}

bool MessageAction(CInstance *self, CInstance *other, const CAction &action) {
  // A stored text such as Hello is shown as it is; one that begins with a single or double quote
  // is evaluated and the string of its result is shown.
  ShowMessageText(Args(self, other, action).MessageText(0));
  return true;
}

bool GameInformationAction(CInstance *, CInstance *, const CAction &) {
  ShowGameInformation();
  return true;
}

bool ScreenModeAction(CInstance *self, CInstance *other, const CAction &action) {
  SetScreenMode(Args(self, other, action).Integer(0));
  return true;
}

bool PlaySoundAction(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // The sound's expression runs before that of the loop choice, which is yes above 0.5.
  int32_t sound = args.Integer(0);
  PlaySound(sound, args.YesNo(1));
  return true;
}

bool StopSoundAction(CInstance *self, CInstance *other, const CAction &action) {
  StopSound(Args(self, other, action).Integer(0));
  return true;
}

}  // namespace

void RegisterInstanceAndGameActions() {
  // The second flag is true for the actions down to the alarm, which work on the instance or its
  // position, and false for the rest, which use self at most to evaluate their arguments.
  RegisterAction(13, false, true, CreateAction, "Create an instance",
                 "object:object x:real y:real");
  RegisterAction(14, false, true, DestroyAction, "Destroy the instance", "");
  RegisterAction(15, false, true, ChangeAction, "Change the instance",
                 "object:object perform:flag");
  RegisterAction(16, false, true, DestroyAtPointAction, "Destroy the instances at a position",
                 "x:real y:real");
  RegisterAction(51, false, true, SpriteAction, "Change the sprite", "sprite:sprite scale:real");
  // The steps come first and the alarm's index second, as AlarmAction reads them.
  RegisterAction(12, false, true, AlarmAction, "Set an alarm", "steps:integer alarm:integer");
  RegisterAction(21, false, false, GotoRoomAction, "Go to a room", "room:room transition:integer");
  RegisterAction(41, false, false, PreviousRoomAction, "Go to the previous room",
                 "transition:integer");
  RegisterAction(42, false, false, NextRoomAction, "Go to the next room", "transition:integer");
  RegisterAction(53, false, false, RestartRoomAction, "Restart the current room",
                 "transition:integer");
  // Declared literal because SaveAction takes the stored text without evaluating it; the same
  // holds for loading.
  RegisterAction(57, false, false, SaveAction, "Save the game", "file:literal");
  RegisterAction(58, false, false, LoadAction, "Load the game", "file:literal");
  RegisterAction(23, false, false, SleepAction, "Sleep", "milliseconds:integer redraw:flag");
  RegisterAction(19, false, false, ScoreAction, "Set the score", "score:integer");
  RegisterAction(52, false, false, LivesAction, "Set the lives", "lives:integer");
  RegisterAction(20, false, false, HighscoreAction, "Show the high-score table", "");
  RegisterAction(18, false, false, MessageAction, "Show a message", "message:message");
  RegisterAction(61, false, false, GameInformationAction, "Show the game information", "");
  RegisterAction(62, false, false, ScreenModeAction, "Switch the screen mode", "mode:integer");
  RegisterAction(17, false, false, PlaySoundAction, "Play a sound", "sound:sound loop:flag");
  RegisterAction(39, false, false, StopSoundAction, "Stop a sound", "sound:sound");
}
