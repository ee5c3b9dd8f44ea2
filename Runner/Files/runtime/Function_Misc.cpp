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
GAME_FUNCTION(EventUserFunction) {
  // Numbers beyond the integers name no event an object can have.
  int64_t number = int64_t(Integer(args, 0)) + 10;
  if (number <= INT32_MAX) PerformEvent(self, other, 7, int32_t(number));
}
GAME_FUNCTION(EventPerformObjectFunction) {
  PerformObjectEvent(self, other, Integer(args, 0), Integer(args, 1), Integer(args, 2));
}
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
GAME_FUNCTION(DiscardAllFunction) {
  DiscardLoadOnUseResources();
}

}  // namespace

void RegisterMiscFunctions() {
  RegisterFunction("event_perform", EventPerformFunction, 2);
  RegisterFunction("event_user", EventUserFunction, 1);
  RegisterFunction("event_perform_object", EventPerformObjectFunction, 3);
  RegisterFunction("event_inherited", EventInheritedFunction, 0);
  RegisterFunction("sprite_discard", SpriteDiscardFunction, 1);
  RegisterFunction("sprite_restore", SpriteRestoreFunction, 1);
  RegisterFunction("background_discard", BackgroundDiscardFunction, 1);
  RegisterFunction("background_restore", BackgroundRestoreFunction, 1);
  RegisterFunction("sound_discard", SoundDiscardFunction, 1);
  RegisterFunction("sound_restore", SoundRestoreFunction, 1);
  RegisterFunction("discard_all", DiscardAllFunction, 0);
}
