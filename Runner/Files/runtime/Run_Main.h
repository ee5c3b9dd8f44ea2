#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The state of the run that the rest of the program consults and the loop that drives it:
// start, the fixed-rate loop, the step, room-change requests, the end of the game.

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
};
RunStateRecord &RunState();

bool GameRunning();
bool GamePaused();
void SetGameRunning(bool running);
void SetGamePaused(bool paused);

// The input state filled by the window's handlers; bit 0 of a state = pressed since the
// last step, bit 1 = held now.
struct InputStateRecord {
  std::array<int32_t, 256> Keys{};
  std::array<int32_t, 3> MouseButtons{};  // left, right, middle
  int32_t KeyboardKey = 0;
  int32_t KeyboardLastKey = 0;
  std::string KeyboardLastChar;
  std::string KeyboardString;
  int32_t MouseButton = 0;
  // The mouse in window pixels, as the window last reported it.
  int32_t MouseWindowX = 0, MouseWindowY = 0;
};
InputStateRecord &InputState();
// Every key and mouse-button state to 0 (after every dialog, and on entering a room).
void ClearInput();
// The keyboard and mouse variables to 0 and the empty text.
void ClearInputVariables();
// The mouse position in the room.
double MouseRoomX();
double MouseRoomY();

// The input handlers.
void KeyDown(int key);
void KeyUp(int key);
void KeyPress(uint8_t character);
void MouseMove(int x, int y);
void MouseDown(int button);  // 1 left, 2 right, 3 middle
void MouseUp(int button);
void CloseRequest();

// The key that joystick 1 stands for this step: a keypad digit by its direction, or a
// letter A to D for its highest button; 0 when centred, released or missing.
int32_t JoystickKey();

// Requests are carried out by the loop once the step is over; only the last one counts.
void RequestRoom(int32_t index, int32_t transitionKind, int32_t transitionTime,
                 int32_t transitionSteps);
void RequestEnd();
void RequestRestart();
void RequestLoad(const std::string &fileName);
void ClearRoomRequest();

// Starts the game if none is in progress, then runs the loop until the game ends or
// pauses; ends the game when it is over. Returns when the loop is left.
void Run();
void Pause();
void StepOnce();
// Ends the game: clears running and paused, so that a loop still running leaves at its
// next test and ends the game there. A step in progress is not interrupted.
void Stop();

void StartGame();
void EndGame();
void Step();

// For the headless player: called at the start of each loop pass with the number the next
// step will have, before the pass processes messages.
void SetPassObserver(std::function<void(int64_t nextStep)> observer);
// After the pass that ran step `limit` (its request carried out), the game ends as on an
// end request; a negative limit runs until the game ends by itself.
void SetStepLimit(int64_t limit);
// Added to the seed taken from the clock at every game start.
int32_t &RandomSeedOffset();
