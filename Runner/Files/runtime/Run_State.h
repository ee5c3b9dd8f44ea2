#pragma once

#include <cstdint>
#include <string>

// The state of the run that the rest of the program consults: running, paused, score and
// lives, the room transition, and the room-change request the loop carries out.

// Room-change requests: none, end, restart, load; 0 and up a room index.
constexpr int32_t NoRequest = -1;
constexpr int32_t EndRequest = -100;
constexpr int32_t RestartRequest = -200;
constexpr int32_t LoadRequest = -300;

struct RunStateRecord {
  bool Running = false;  // a game is in progress
  bool Paused = false;   // the loop was left for the debug window; the game goes on later
  // Set by Stop: the game was ended by an error report (or the debug window) rather than
  // by its own end.
  bool Stopped = false;
  int32_t RoomRequest = NoRequest;
  std::string LoadFileName;
  int32_t Fps = 0;
  int32_t Score = 0;
  int32_t Lives = -1;
  int32_t TransitionKind = 0;
  int32_t TransitionTime = 0;
  int32_t TransitionSteps = 40;
  // Steps begun since the process started, restarts included; 0 before the first.
  int64_t StepCount = 0;
  // After the pass that ran this step (its request carried out), the game ends as on an
  // end request; negative: the game runs until it ends by itself.
  int64_t StepLimit = -1;
  // Added to the seed taken from the clock at every game start.
  int32_t RandomSeedOffset = 0;
};
RunStateRecord &RunState();

bool GameRunning();
void SetGameRunning(bool running);

// Requests are carried out by the loop once the step is over; only the last one counts.
void RequestRoom(int32_t index, int32_t transitionKind, int32_t transitionTime,
                 int32_t transitionSteps);
void RequestEnd();
void RequestRestart();
void RequestLoad(const std::string &fileName);
void ClearRoomRequest();
// True when a request waits for the loop: the step ends at its next check.
bool RequestPending();
