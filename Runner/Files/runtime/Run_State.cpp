/*
 * Gives the whole program one shared run record and the small functions that set, test and clear
 * its single pending room request.
 */
#include "runtime/Run_State.h"

RunStateRecord &RunState() {
  static RunStateRecord state;
  return state;
}

bool GameRunning() {
  return RunState().Running;
}
void SetGameRunning(bool value) {
  RunState().Running = value;
}

// The index shares its field with the negative request codes, so it must be 0 or more: -1 would
// read as no request.
void RequestRoom(int32_t index, int32_t transitionKind, int32_t transitionTime,
                 int32_t transitionSteps) {
  RunStateRecord &state = RunState();
  state.RoomRequest = index;
  state.TransitionKind = transitionKind;
  state.TransitionTime = transitionTime;
  state.TransitionSteps = transitionSteps;
}
void RequestEnd() {
  RunState().RoomRequest = EndRequest;
}
void RequestRestart() {
  RunState().RoomRequest = RestartRequest;
}
void RequestLoad(const std::string &fileName) {
  RunState().RoomRequest = LoadRequest;
  RunState().LoadFileName = fileName;
}
void ClearRoomRequest() {
  RunState().RoomRequest = NoRequest;
}

bool RequestPending() {
  return RunState().RoomRequest != NoRequest;
}
