/*
 * Carries out game actions that need more than one step: creating and destroying instances, asking
 * for another room, changing score and lives, and showing dialogs. Instance actions pair a change
 * in the room with its event, and the order of the two matters. The dialog functions do nothing in
 * exclusive mode, except that a question counts as answered yes, and they clear the input once the
 * dialog is closed.
 */
#include "runtime/Run_Command.h"

#include <algorithm>

#include "Game_Data.h"
#include "graphics/Graphics_Main.h"
#include "platform/Platform.h"
#include "runtime/Event_Main.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Game.h"
#include "runtime/Run_Input.h"
#include "runtime/Run_Score.h"
#include "runtime/Run_State.h"
#include "script/Code_Code.h"
#include "script/Code_Variable.h"

std::string WithLineBreaks(std::string text) {
  std::replace(text.begin(), text.end(), '#', '\r');
  return text;
}

bool ExclusiveMode() {
  return CurrentGame().Settings.ExclusiveMode;
}

CInstance *CreateInstance(int32_t object, double x, double y) {
  CRunningRoom *room = CurrentRoom();
  if (!CurrentGame().Objects.Exists(object) || !room) {
    ReportError("Creating instance for non-existing object: " + std::to_string(object), false);
    return nullptr;
  }
  CInstance *instance = room->AddInstance(object, x, y);
  // The instance is already in the room's lists while its event runs, and the event may have
  // marked it by the time it is returned.
  PerformEvent(instance, instance, ev_create, 0);
  return instance;
}

void DestroyInstance(CInstance &instance) {
  PerformEvent(&instance, &instance, ev_destroy, 0);
  // Marked only after the event, so the instance still counts as live during it; the memory stays
  // until the room purges.
  instance.Destroyed = true;
}

void RoomGoto(int32_t index, int32_t transitionKind, int32_t transitionTime,
              int32_t transitionSteps) {
  RequestRoom(index, transitionKind, transitionTime, transitionSteps);
  if (!CurrentGame().Rooms.Exists(index)) {
    ReportError("Unexisting room number: " + std::to_string(index), true);
    RequestEnd();
  }
}

void SetScore(int32_t value) {
  RunState().Score = value;
}

void SetLives(int32_t value) {
  int32_t old = RunState().Lives;
  RunState().Lives = value;
  // Performed only on the step from above zero to zero or below: 1 to 0 raises it, 0 to -1 does
  // not. The new value is stored first, so the event reads it.
  if (old > 0 && value <= 0) PerformEventForAll(ev_other, 6);
}

void ShowMessageText(const std::string &text) {
  if (ExclusiveMode()) return;
  if (IDialogs *dialogs = CurrentPlatform().Dialogs) dialogs->ShowMessage(WithLineBreaks(text));
  ClearInput();
}

bool AskQuestion(const std::string &text) {
  if (ExclusiveMode()) return true;
  IDialogs *dialogs = CurrentPlatform().Dialogs;
  // With no dialogs on the platform the answer is yes, as in exclusive mode.
  bool yes = dialogs ? dialogs->ShowQuestion(WithLineBreaks(text)) : true;
  ClearInput();
  return yes;
}

void ShowHighscores(int32_t score) {
  if (ExclusiveMode()) return;
  ShowHighscoreTable(score);
  ClearInput();
}

void SetGameFullScreen(bool fullScreen) {
  if (!ExclusiveMode()) SetFullScreen(fullScreen);
}

void ShowGameInformation() {
  if (ExclusiveMode()) return;
  CGameData &game = CurrentGame();
  if (IDialogs *dialogs = CurrentPlatform().Dialogs) dialogs->ShowGameInformation(game.Information);
  ClearInput();
}
