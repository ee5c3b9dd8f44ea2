/*
 * Lets game scripts trigger events by hand and unload or reload sprites, backgrounds and sounds.
 * The event functions pass along the caller's self and other, so the event runs in the same
 * context as the script; the resource functions need only a resource number. RegisterMiscFunctions
 * publishes them all by name.
 */
#include "runtime/Function_Misc.h"

#include "Support_Math.h"
#include "graphics/Graphics_Sprites.h"
#include "runtime/Event_Main.h"
#include "runtime/Function_Arguments.h"
#include "runtime/Room_Change.h"
#include "runtime/Run_Command_Sound.h"
#include "script/Function_Registry.h"

namespace {

// The performed event sees the caller's other as its other; the running-event record is
// the caller's again afterwards.
GAME_FUNCTION(EventPerformFunction) {
  PerformEvent(self, other, Integer(args, 0), Integer(args, 1));
}
// User events are type 7 with numbers starting at 10, so event_user(0) performs number 10. The sum
// is made in 64 bits because 2147483647 + 10 would overflow 32.
GAME_FUNCTION(EventUserFunction) {
  // Numbers beyond the integers name no event an object can have.
  int64_t number = int64_t(Integer(args, 0)) + 10;
  // The cast back to 32 bits is exact once this test has passed; a larger number is ignored.
  if (number <= INT32_MAX) PerformEvent(self, other, 7, int32_t(number));
}
// The object comes first, ahead of type and number, yet self and other remain those of the caller.
GAME_FUNCTION(EventPerformObjectFunction) {
  PerformObjectEvent(self, other, Integer(args, 0), Integer(args, 1), Integer(args, 2));
}
// No event type or number is passed, so PerformInheritedEvent has to find out for itself which
// event is running.
GAME_FUNCTION(EventInheritedFunction) {
  PerformInheritedEvent(self, other);
}

GAME_FUNCTION(SpriteDiscardFunction) {
  DiscardSprite(Integer(args, 0));
}
GAME_FUNCTION(SpriteRestoreFunction) {
  RestoreSprite(Integer(args, 0));
}
GAME_FUNCTION(BackgroundDiscardFunction) {
  DiscardBackground(Integer(args, 0));
}
GAME_FUNCTION(BackgroundRestoreFunction) {
  RestoreBackground(Integer(args, 0));
}

GAME_FUNCTION(SoundDiscardFunction) {
  DiscardSound(Integer(args, 0));
}
GAME_FUNCTION(SoundRestoreFunction) {
  RestoreSound(Integer(args, 0));
}
// Takes no number: one call covers the resources that are loaded on use.
GAME_FUNCTION(DiscardAllFunction) {
  DiscardLoadOnUseResources();
}

}  // namespace

void RegisterMiscFunctions() {
  RegisterFunction("event_perform", EventPerformFunction, "type:integer numb:integer", "none");
  RegisterFunction("event_user", EventUserFunction, "numb:integer", "none");
  RegisterFunction("event_perform_object", EventPerformObjectFunction,
                   "obj:object type:integer numb:integer", "none");
  RegisterFunction("event_inherited", EventInheritedFunction, "", "none");
  RegisterFunction("sprite_discard", SpriteDiscardFunction, "numb:sprite", "none");
  RegisterFunction("sprite_restore", SpriteRestoreFunction, "numb:sprite", "none");
  RegisterFunction("background_discard", BackgroundDiscardFunction, "numb:background", "none");
  RegisterFunction("background_restore", BackgroundRestoreFunction, "numb:background", "none");
  RegisterFunction("sound_discard", SoundDiscardFunction, "numb:sound", "none");
  RegisterFunction("sound_restore", SoundRestoreFunction, "numb:sound", "none");
  RegisterFunction("discard_all", DiscardAllFunction, "", "none");
}
