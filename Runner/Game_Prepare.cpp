#include "Game_Prepare.h"

#include "Runner_Register.h"
#include "Sound/Sound_Main.h"
#include "graphics/Graphics_Main.h"
#include "graphics/Graphics_Sprites.h"
#include "platform/Platform.h"
#include "runtime/Run_Host.h"
#include "runtime/Run_Input.h"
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

// Nothing here fails the loading: a sound that cannot be written out plays silent.
bool PrepareSounds(CGameData &game) {
  PrepareSoundFiles(game.Sounds, TemporaryFolder(), CurrentPlatform().Sound);
  return true;
}

bool InitializeDisplay(CGameData &game) {
  const GameSettings &settings = game.Settings;
  // The window's handlers start from a clean input state.
  ClearInputVariables();
  ClearInput();
  // There is no display-mode change here: exclusive mode is a full screen kept on top.
  if (!SetUpDisplay(settings.ExclusiveMode, settings.StartFullScreen, settings.ScaleScreen,
                    settings.CaptionInFullScreen, 640, 480))
    return false;
  // Load-on-use strips wait in the process's temporary folder; without one they stay in
  // memory.
  SetImageFolder(TemporaryFolder());
  BuildImageCaches(game);
  SelectViewRegion(-1);
  return true;
}
