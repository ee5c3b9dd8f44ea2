/*
 * Binds the language state to the given game, then resets the shared records and modules one by
 * one.
 */
#include "runtime/Run_World.h"

#include "Support_Random.h"
#include "graphics/Graphics_Main.h"
#include "runtime/Event_Main.h"
#include "runtime/Function_File.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Host.h"
#include "runtime/Run_Main.h"

void ResetGameWorld(CGameData &game) {
  StartLanguage(game);
  RunState() = RunStateRecord();
  InputState() = InputStateRecord();
  RunningEvent() = RunningEventRecord();
  FreeRunningRooms();
  // Cleared as well, so that no pointer to a freed room is kept.
  SetCurrentRoom(nullptr);
  SetCurrentRoomIndex(0);
  ResetGraphicsState();
  ResetRandom();
  ResetFileState();
  SetPassObserver(nullptr);
  SetStepObserver(nullptr);
  SetEventObserver(nullptr);
}
