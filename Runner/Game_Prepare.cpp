#include "Game_Prepare.h"

#include "Runner_Register.h"
#include "runtime/Run_Host.h"
#include "script/Code_Code.h"

void InitializeLanguageState(CGameData &game) {
  RegisterBuiltIns();
  StartLanguage(game);
}

void CompileScript(CScript &script) {
  script.Code = CCode::Compile(script.Source);
}

void CompileAction(CAction &action) {
  for (auto &code : action.ArgumentCodes) code.reset();
  if (action.ActionId == SetVariableActionId) {
    action.ArgumentCodes[0] = CCode::Compile(
        action.ArgumentText(0) + (action.Relative ? " += " : " = ") + action.ArgumentText(1));
    return;
  }
  for (int i = 0; i < MaxActionArguments; ++i)
    action.ArgumentCodes[size_t(i)] = CCode::Compile(action.ArgumentText(i));
}

bool CompileScripts(CGameData &game) {
  for (int i = 0; i < game.Scripts.Count(); ++i)
    if (CScript *script = game.Scripts.Get(i)) CompileScript(*script);
  return true;
}

bool CompileObjectActions(CGameData &game) {
  for (int i = 0; i < game.Objects.Count(); ++i)
    if (CObject *object = game.Objects.Get(i))
      for (auto &events : object->Events)
        for (auto &[number, event] : events)
          for (auto &action : event.Actions) CompileAction(*action);
  return true;
}

// Sounds are written out and the display opened by their subsystems as they arrive;
// until then these steps have nothing to do and succeed. The language's steps live with
// what they prepare: the variables, the scripts and the objects.
bool PrepareSounds(CGameData &) {
  return true;
}
bool InitializeDisplay(CGameData &) {
  return true;
}
