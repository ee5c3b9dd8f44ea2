/*
 * Exposes the engine's movement, collision, instance, room and sound routines to game scripts. A
 * script call reaches one of the GAME_FUNCTION bodies, which picks its arguments out of args by
 * position, hands them to a runtime routine and puts an answer, if there is one, into result.
 * Flags go back as 1 or 0, and instances as their id. Bodies that act on the calling instance do
 * nothing when self is null. RegisterGameFunctions ties the bodies to their script names and has
 * to run before scripts can find them; its argument strings must agree with the positions the
 * bodies read.
 */
#include "runtime/Function_Game.h"

#include <algorithm>
#include <cmath>

#include "Game_Data.h"
#include "Support_Math.h"
#include "runtime/Collision_Test.h"
#include "runtime/Function_Arguments.h"
#include "runtime/Instance_Class.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Command.h"
#include "runtime/Run_Command_Game.h"
#include "runtime/Run_Command_Sound.h"
#include "runtime/Run_Game.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_Save.h"
#include "script/Code_Variable.h"
#include "script/Function_Registry.h"

namespace {

// Yes from 0.5 on, not rounded: move_bounce(0.5) is precise.
bool Flag(const RValue *args, int i) {
  return ConditionTrue(args[i].Real);
}
void Bool(RValue &result, bool value) {
  result.SetReal(value ? 1 : 0);
}
// An instance's id, or -4 for none.
void Id(RValue &result, const CInstance *instance) {
  result.SetReal(instance ? instance->id : OwnerNoone);
}
// Destroyed is a mark on an instance that can still be reached through a pointer, so a null test
// alone is not enough: self or other may point at an instance that already counts as gone.
bool Alive(const CInstance *instance) {
  return instance && !instance->Destroyed;
}

// Places and motion.

GAME_FUNCTION(PlaceFreeFunction) {
  // Without a calling instance there is nothing to test, and result keeps whatever it held before
  // the call. The other functions guarded by self behave the same way.
  if (self) Bool(result, PlaceFree(*self, Number(args, 0), Number(args, 1)));
}
GAME_FUNCTION(PlaceEmptyFunction) {
  if (self) Bool(result, PlaceEmpty(*self, Number(args, 0), Number(args, 1)));
}
// Scripts give the object last, as the third argument, here and in the instance functions below.
// Several of the runtime routines want it first, which is why index 2 is often read ahead of 0 and
// 1.
GAME_FUNCTION(PlaceMeetingFunction) {
  if (self) Bool(result, PlaceMeeting(*self, Number(args, 0), Number(args, 1), Integer(args, 2)));
}
GAME_FUNCTION(PlaceSnappedFunction) {
  if (self) Bool(result, IsSnapped(*self, Number(args, 0), Number(args, 1)));
}
GAME_FUNCTION(MoveRandomFunction) {
  if (self) MoveRandom(*self, Number(args, 0), Number(args, 1));
}
GAME_FUNCTION(MoveSnapFunction) {
  if (self) MoveSnap(*self, Number(args, 0), Number(args, 1));
}
GAME_FUNCTION(MoveTowardsPointFunction) {
  if (self) MoveTowardsPoint(*self, Number(args, 0), Number(args, 1), Number(args, 2));
}
GAME_FUNCTION(MoveContactFunction) {
  if (self) MoveContact(*self, Number(args, 0));
}
// Serves both move_bounce and move_bounce_solid. The closing false is the one difference from
// move_bounce_all, which passes true.
GAME_FUNCTION(MoveBounceFunction) {
  if (self) MoveBounce(*self, Flag(args, 0), false);
}
GAME_FUNCTION(MoveBounceAllFunction) {
  if (self) MoveBounce(*self, Flag(args, 0), true);
}
GAME_FUNCTION(MotionSetFunction) {
  if (!self) return;
  self->SetDirection(Number(args, 0));
  self->SetSpeed(Number(args, 1));
}
GAME_FUNCTION(MotionAddFunction) {
  if (self) self->AddMotion(Number(args, 0), Number(args, 1));
}

// 0 inside or on the box.
GAME_FUNCTION(DistanceToPointFunction) {
  if (!self) return;
  double x = Number(args, 0), y = Number(args, 1);
  // The horizontal gap from the box to the point, 0 while x lies between the two edges. With edges
  // at 10 and 20, x = 23 gives 3 and x = 7 gives -3; the sign does not matter, since the gap is
  // squared below.
  double dx = self->bbox_right < x  ? x - self->bbox_right
              : self->bbox_left > x ? x - self->bbox_left
                                    : 0;
  double dy = self->bbox_bottom < y ? y - self->bbox_bottom
              : self->bbox_top > y  ? y - self->bbox_top
                                    : 0;
  // Gaps of 3 across and 4 down give 5, the distance to the nearest corner. When one gap is 0 the
  // result is the straight distance to an edge.
  result.SetReal(std::sqrt(dx * dx + dy * dy));
}

// 1000000 when no instance matches.
GAME_FUNCTION(DistanceToObjectFunction) {
  if (!self) return;
  int32_t object = Integer(args, 0);
  // The starting value is also a ceiling: a matching instance farther away than this still reports
  // 1000000.
  double best = 1000000;
  CRunningRoom *room = CurrentRoom();
  // With no current room the count is 0, so the loop is skipped and the starting value is the
  // answer.
  for (int i = 0, count = room ? room->InstanceCount() : 0; i < count; ++i) {
    const CInstance *j = room->InstanceAt(i);
    // The caller is left out, so asking about its own object measures to the nearest other
    // instance of that object instead of returning 0.
    if (j->Destroyed || j == self) continue;
    // The argument may be a keyword, an object number or an instance id, and one comparison chain
    // accepts them all. The object number is compared with the instance's own object_index only.
    bool matches = object == OwnerAll || (object == OwnerOther && j == other) ||
                   object == j->object_index || object == j->id;
    if (!matches) continue;
    // Gap between the facing edges of the two boxes, 0 where they overlap on this axis. If the
    // caller ends at 20 and the other box starts at 32, dx is 12; with a vertical gap of 5 the
    // distance is 13.
    double dx = self->bbox_right < j->bbox_left ? j->bbox_left - self->bbox_right : 0;
    // The other box lies to the left, which makes the gap negative. Squaring removes the sign, so
    // only its size counts; dy works the same way.
    if (j->bbox_right < self->bbox_left) dx = j->bbox_right - self->bbox_left;
    double dy = self->bbox_bottom < j->bbox_top ? j->bbox_top - self->bbox_bottom : 0;
    if (j->bbox_bottom < self->bbox_top) dy = j->bbox_bottom - self->bbox_top;
    // Boxes that touch or overlap on both axes give 0, and no later instance can beat that.
    best = std::min(best, std::sqrt(dx * dx + dy * dy));
  }
  result.SetReal(best);
}

// Instances.

GAME_FUNCTION(InstanceFindFunction) {
  // The second argument selects which of the matching instances is wanted. When FindInstance
  // returns null the script receives -4, as Id does for every lookup in this block.
  Id(result, FindInstance(Integer(args, 0), Integer(args, 1)));
}
// The self and other keywords have a meaning only relative to the running code, so they are
// answered from the two pointers here. Everything else goes to InstanceExists.
GAME_FUNCTION(InstanceExistsFunction) {
  int32_t object = Integer(args, 0);
  Bool(result, object == OwnerSelf    ? Alive(self)
               : object == OwnerOther ? Alive(other)
                                      : InstanceExists(object));
}
// For self and other the count can only be one or none: the yes or no from Alive turns into 1 or
// 0. Other values are counted by CountInstances.
GAME_FUNCTION(InstanceNumberFunction) {
  int32_t object = Integer(args, 0);
  result.SetReal(object == OwnerSelf    ? Alive(self)
                 : object == OwnerOther ? Alive(other)
                                        : CountInstances(object));
}
GAME_FUNCTION(InstancePositionFunction) {
  Id(result, InstanceAtPoint(Integer(args, 2), Number(args, 0), Number(args, 1)));
}
GAME_FUNCTION(InstanceNearestFunction) {
  Id(result, NearestInstance(Integer(args, 2), Number(args, 0), Number(args, 1)));
}
GAME_FUNCTION(InstanceFurthestFunction) {
  Id(result, FurthestInstance(Integer(args, 2), Number(args, 0), Number(args, 1)));
}
// Needs the calling instance because that is what gets placed at the point, unlike
// instance_position, which tests a bare point. When there is no caller, result is left alone and
// is not set to -4.
GAME_FUNCTION(InstancePlaceFunction) {
  if (self) Id(result, InstancePlace(*self, Integer(args, 2), Number(args, 0), Number(args, 1)));
}
// -4 when the object does not exist (after its report).
GAME_FUNCTION(InstanceCreateFunction) {
  Id(result, CreateInstance(Integer(args, 2), Number(args, 0), Number(args, 1)));
}
GAME_FUNCTION(InstanceChangeFunction) {
  if (self) ChangeInstance(*self, Integer(args, 0), Flag(args, 1));
}
GAME_FUNCTION(InstanceDestroyFunction) {
  if (self) DestroyInstance(*self);
}
GAME_FUNCTION(InstanceSpriteFunction) {
  if (self) SetInstanceSprite(*self, Integer(args, 0));
}
// It takes no object, so it asks about every instance.
GAME_FUNCTION(PositionEmptyFunction) {
  Bool(result, !PositionMeeting(OwnerAll, Number(args, 0), Number(args, 1)));
}
GAME_FUNCTION(PositionMeetingFunction) {
  Bool(result, PositionMeeting(Integer(args, 2), Number(args, 0), Number(args, 1)));
}
GAME_FUNCTION(PositionDestroyFunction) {
  DestroyAtPoint(Number(args, 0), Number(args, 1));
}
// Works on whatever is found at the point and so needs no calling instance. The script order is x,
// y, object, flag, while ChangeAtPoint takes the object and flag first.
GAME_FUNCTION(PositionChangeFunction) {
  ChangeAtPoint(Integer(args, 2), Flag(args, 3), Number(args, 0), Number(args, 1));
}

// Rooms and game. Room changes take the transition the game set last.

const RunStateRecord &Transition() {
  // The record is handed out by reference and its fields are read when a room function runs, so a
  // transition set earlier in the same script already applies.
  return RunState();
}

// Kind, time and steps belong together and are passed on as a set; the other room changes below do
// the same.
GAME_FUNCTION(RoomGotoFunction) {
  const RunStateRecord &t = Transition();
  RoomGoto(Integer(args, 0), t.TransitionKind, t.TransitionTime, t.TransitionSteps);
}
GAME_FUNCTION(RoomGotoPreviousFunction) {
  const RunStateRecord &t = Transition();
  RoomGotoPrevious(t.TransitionKind, t.TransitionTime, t.TransitionSteps);
}
GAME_FUNCTION(RoomGotoNextFunction) {
  const RunStateRecord &t = Transition();
  RoomGotoNext(t.TransitionKind, t.TransitionTime, t.TransitionSteps);
}
// Only answers a question; the current room does not change. Previous means the place in the room
// order, not the number minus one: with the order 3, 1, 2, room 1 gives 3 and room 3 gives -1.
// Both tests come first so that PreviousRoom is asked only about an existing room that is not the
// first.
GAME_FUNCTION(RoomPreviousFunction) {
  int32_t room = Integer(args, 0);
  const CGameData &game = CurrentGame();
  bool none = !game.Rooms.Exists(room) || room == game.RoomOrder.FirstRoom();
  result.SetReal(none ? -1 : game.RoomOrder.PreviousRoom(room));
}
// The mirror of room_previous: with the order 3, 1, 2, room 1 gives 2, and room 2, being last,
// gives -1.
GAME_FUNCTION(RoomNextFunction) {
  int32_t room = Integer(args, 0);
  const CGameData &game = CurrentGame();
  bool none = !game.Rooms.Exists(room) || room == game.RoomOrder.LastRoom();
  result.SetReal(none ? -1 : game.RoomOrder.NextRoom(room));
}
GAME_FUNCTION(RoomRestartFunction) {
  const RunStateRecord &t = Transition();
  RoomRestart(t.TransitionKind, t.TransitionTime, t.TransitionSteps);
}
GAME_FUNCTION(GameEndFunction) {
  RequestEnd();
}
GAME_FUNCTION(GameRestartFunction) {
  RequestRestart();
}
// Carried out after the step, as the load action is: the code that calls it, and the
// instances it runs on, stay valid until the step is over.
GAME_FUNCTION(GameLoadFunction) {
  RequestLoad(args[0].Str);
}
// Saving is called directly from the script, where loading is only requested.
GAME_FUNCTION(GameSaveFunction) {
  SaveGame(args[0].Str);
}
GAME_FUNCTION(SleepFunction) {
  SleepFor(Integer(args, 0), false);
}

// Sounds.

GAME_FUNCTION(SoundIsPlayingFunction) {
  Bool(result, SoundIsPlaying(Integer(args, 0)));
}
// Playing once and looping share PlaySound; the second argument tells them apart.
GAME_FUNCTION(SoundPlayFunction) {
  PlaySound(Integer(args, 0), false);
}
GAME_FUNCTION(SoundLoopFunction) {
  PlaySound(Integer(args, 0), true);
}
GAME_FUNCTION(SoundStopFunction) {
  StopSound(Integer(args, 0));
}
// The value goes on as a real exactly as the script gave it, without scaling or clamping at this
// point. Volume and frequency are treated alike.
GAME_FUNCTION(SoundPanFunction) {
  SetSoundPan(Integer(args, 0), Number(args, 1));
}
GAME_FUNCTION(SoundVolumeFunction) {
  SetSoundVolume(Integer(args, 0), Number(args, 1));
}
GAME_FUNCTION(SoundFrequencyFunction) {
  SetSoundFrequency(Integer(args, 0), Number(args, 1));
}

}  // namespace

// Each entry gives the script name, the body, the arguments as name:type in call order, and the
// kind of result. Nothing here checks the strings against the bodies, so a change to one needs the
// same change in the other: obj stands third in instance_create because its body reads index 2.
void RegisterGameFunctions() {
  RegisterFunction("place_free", PlaceFreeFunction, "x:real y:real", "flag");
  RegisterFunction("place_empty", PlaceEmptyFunction, "x:real y:real", "flag");
  RegisterFunction("place_meeting", PlaceMeetingFunction, "x:real y:real obj:object", "flag");
  RegisterFunction("place_snapped", PlaceSnappedFunction, "hsnap:real vsnap:real", "flag");
  RegisterFunction("move_random", MoveRandomFunction, "hsnap:real vsnap:real", "none");
  RegisterFunction("move_snap", MoveSnapFunction, "hsnap:real vsnap:real", "none");
  RegisterFunction("move_towards_point", MoveTowardsPointFunction, "x:real y:real sp:real", "none");
  RegisterFunction("move_contact", MoveContactFunction, "dir:real", "none");
  // Two script names lead to one body, so a change to MoveBounceFunction alters both.
  RegisterFunction("move_bounce", MoveBounceFunction, "adv:flag", "none");
  RegisterFunction("move_bounce_solid", MoveBounceFunction, "adv:flag", "none");
  RegisterFunction("move_bounce_all", MoveBounceAllFunction, "adv:flag", "none");
  RegisterFunction("motion_set", MotionSetFunction, "dir:real speed:real", "none");
  RegisterFunction("motion_add", MotionAddFunction, "dir:real speed:real", "none");
  RegisterFunction("distance_to_point", DistanceToPointFunction, "x:real y:real", "real");
  RegisterFunction("distance_to_object", DistanceToObjectFunction, "obj:object", "real");

  RegisterFunction("instance_find", InstanceFindFunction, "obj:object n:integer", "instance");
  RegisterFunction("instance_exists", InstanceExistsFunction, "obj:object", "flag");
  RegisterFunction("instance_number", InstanceNumberFunction, "obj:object", "integer");
  RegisterFunction("instance_position", InstancePositionFunction, "x:real y:real obj:object",
                   "instance");
  RegisterFunction("instance_nearest", InstanceNearestFunction, "x:real y:real obj:object",
                   "instance");
  RegisterFunction("instance_furthest", InstanceFurthestFunction, "x:real y:real obj:object",
                   "instance");
  RegisterFunction("instance_place", InstancePlaceFunction, "x:real y:real obj:object", "instance");
  RegisterFunction("instance_create", InstanceCreateFunction, "x:real y:real obj:object",
                   "instance");
  RegisterFunction("instance_change", InstanceChangeFunction, "obj:object perf:flag", "none");
  // An empty argument string means the function takes none, and its body must not read args.
  RegisterFunction("instance_destroy", InstanceDestroyFunction, "", "none");
  RegisterFunction("instance_sprite", InstanceSpriteFunction, "spr:sprite", "none");
  RegisterFunction("position_empty", PositionEmptyFunction, "x:real y:real", "flag");
  RegisterFunction("position_meeting", PositionMeetingFunction, "x:real y:real obj:object", "flag");
  RegisterFunction("position_destroy", PositionDestroyFunction, "x:real y:real", "none");
  RegisterFunction("position_change", PositionChangeFunction, "x:real y:real obj:object perf:flag",
                   "none");

  RegisterFunction("room_goto", RoomGotoFunction, "numb:room", "none");
  RegisterFunction("room_goto_previous", RoomGotoPreviousFunction, "", "none");
  RegisterFunction("room_goto_next", RoomGotoNextFunction, "", "none");
  RegisterFunction("room_previous", RoomPreviousFunction, "numb:room", "room");
  RegisterFunction("room_next", RoomNextFunction, "numb:room", "room");
  RegisterFunction("room_resart", RoomRestartFunction, "", "none");
  RegisterFunction("game_end", GameEndFunction, "", "none");
  RegisterFunction("game_restart", GameRestartFunction, "", "none");
  RegisterFunction("game_load", GameLoadFunction, "fname:text", "none");
  RegisterFunction("game_save", GameSaveFunction, "fname:text", "none");

  RegisterFunction("sound_isplaying", SoundIsPlayingFunction, "snd:sound", "flag");
  RegisterFunction("sound_play", SoundPlayFunction, "snd:sound", "none");
  RegisterFunction("sound_loop", SoundLoopFunction, "snd:sound", "none");
  RegisterFunction("sound_stop", SoundStopFunction, "snd:sound", "none");
  RegisterFunction("sound_pan", SoundPanFunction, "snd:sound value:real", "none");
  RegisterFunction("sound_volume", SoundVolumeFunction, "snd:sound value:real", "none");
  RegisterFunction("sound_frequency", SoundFrequencyFunction, "snd:sound value:real", "none");
  // Registered last, after the sounds.
  RegisterFunction("sleep", SleepFunction, "millisec:integer", "none");
}
