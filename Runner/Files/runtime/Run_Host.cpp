/*
 * Connects the script language to the running game. StartLanguage makes a game current and resets
 * the language state with gameHost as its host; the language then turns to that host for scripts,
 * resources, instances and error reports. The host stores nothing and asks for the current game
 * and room on each call, so a change of either takes effect at once.
 */
#include "runtime/Run_Host.h"

#include "Game_Data.h"
#include "platform/Platform.h"
#include "runtime/Event_Main.h"
#include "runtime/Event_Name.h"
#include "runtime/Instance_Class.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Game.h"
#include "runtime/Run_Main.h"
#include "script/Code_Code.h"
#include "script/Code_Host.h"
#include "script/Code_State.h"

namespace {

class CGameHost final : public IScriptHost {
 public:
  int32_t FindScript(std::string_view name) const override {
    return CurrentGame().Scripts.FindByName(name);
  }
  int32_t FindResource(std::string_view name) const override {
    const CGameData &game = CurrentGame();
    // The order settles shared names: when an object and a sprite are both called Wall, the
    // object's index is returned. Index 0 is a valid find.
    for (int32_t index : {game.Objects.FindByName(name), game.Sprites.FindByName(name),
                          game.Sounds.FindByName(name), game.Backgrounds.FindByName(name),
                          game.Rooms.FindByName(name)})
      if (index >= 0) return index;
    return -1;
  }

  CScriptInstance *FindInstance(int32_t id) override {
    CRunningRoom *room = CurrentRoom();
    return room ? room->FindInstance(id) : nullptr;
  }
  // The count is taken once; an instance destroyed when its turn comes is passed over.
  void VisitInstances(int32_t owner, InstanceVisitor visit) override {
    for (int32_t i = 0, n = InstanceCount(owner); i < n; ++i) {
      // The visitor may run code that alters the list, so each entry is fetched afresh and tested
      // for null. A visitor that returns false ends the visit.
      CScriptInstance *instance = InstanceAt(owner, i);
      if (instance && !instance->Destroyed && !visit(*instance)) return;
    }
  }
  int32_t InstanceCount(int32_t owner) override {
    const CRunningRoom *room = CurrentRoom();
    if (!room) return 0;
    return owner == OwnerAll ? room->InstanceCount() : room->ObjectInstanceCount(owner);
  }
  CScriptInstance *InstanceAt(int32_t owner, int32_t position) override {
    const CRunningRoom *room = CurrentRoom();
    if (!room) return nullptr;
    // Must choose between the lists just as InstanceCount does, or positions and counts would not
    // match.
    return owner == OwnerAll ? room->InstanceAt(position) : room->ObjectInstanceAt(owner, position);
  }

  bool RunScript(int32_t index, CScriptInstance *self, CScriptInstance *other,
                 const RValue *arguments, int count, RValue &result) override {
    // Without the leading colons this would call the member itself without end.
    return ::RunScript(index, self, other, arguments, count, result);
  }
  const CCode *ScriptCode(int32_t index) override {
    const CScript *script = CurrentGame().Scripts.Get(index);
    // Null both for a missing script and for one without compiled code.
    return script ? script->Code.get() : nullptr;
  }

  // Names the running event and action; the player aborts the game (Stop) or ignores the
  // error. Nothing happens when no game runs, and in exclusive mode the game stops
  // without a box.
  void ReportError(const std::string &message, bool fatal) override {
    if (!GameRunning()) return;
    const CGameData &game = CurrentGame();
    if (game.Settings.ExclusiveMode) {
      // No box may cover the game: the step runs to its end, silently, and the game ends.
      Stop();
      return;
    }
    const RunningEventRecord &event = RunningEvent();
    // Action indices start at 0 but are shown from 1; widening to 64 bits first keeps the largest
    // index from overflowing.
    std::string text = std::string(fatal ? "FATAL " : "") + "ERROR in\raction number " +
                       std::to_string(int64_t(event.ActionIndex) + 1) + "\rof " +
                       EventName(game.Objects, event.Kind, event.Number) + "\rfor object " +
                       game.Objects.Name(event.Object) + ":\r\r" + message;
    IDialogs *dialogs = CurrentPlatform().Dialogs;
    // With no way to show a box, the error counts as aborted and the game stops.
    ErrorChoice choice = dialogs ? dialogs->ShowError(text, !fatal) : ErrorChoice::Abort;
    if (fatal || choice == ErrorChoice::Abort) Stop();
  }
};

CGameHost gameHost;

}  // namespace

void StartLanguage(CGameData &game) {
  SetCurrentGame(game);
  ScriptStateRecord &state = ScriptState();
  state = ScriptStateRecord();
  // Set after the reset, which replaces the whole record, the host pointer included.
  state.Host = &gameHost;
}

bool RunScript(int index, CScriptInstance *self, CScriptInstance *other, const RValue *arguments,
               int count, RValue &result) {
  const CScript *script = CurrentGame().Scripts.Get(index);
  if (!script) return false;
  // A script without code still counts as run: the result becomes a default value and the call
  // returns true.
  result = script->Code ? RunScriptCode(*script->Code, self, other, arguments, count) : RValue();
  return true;
}
