#pragma once

#include <cstdint>
#include <functional>

#include "runtime/Run_Input.h"
#include "runtime/Run_State.h"

// The state of the run that the rest of the program consults and the loop that drives it:
// start, the fixed-rate loop, the step, room-change requests, the end of the game.

// Starts the game if none is in progress, then runs the loop until the game ends or
// pauses; ends the game when it is over. Returns when the loop is left.
void Run();
// Ends the game: clears running and paused, so that a loop still running leaves at its
// next test and ends the game there. A step in progress is not interrupted.
void Stop();
// For the debug window: the loop leaves at its next test, the game staying in progress;
// and one step while paused.
void Pause();
void StepOnce();
// While the game is paused: the function keys pressed meanwhile act at once (Escape, or
// the window's close box, ends the game) instead of waiting for the game to run again.
void FunctionKeysWhilePaused();

class IInputSink;
// The input handlers of Run_Input as the platform calls them; StartGame hands them over.
IInputSink &GameInputSink();
// Runs the window's pending messages, and with them the input handlers.
void ProcessMessages();

void StartGame();
void EndGame();
void Step();

// Called after every step (the debug window's refresh); none in normal mode.
void SetStepObserver(std::function<void()> observer);
// For the headless player: called at the start of each loop pass with the number the next
// step will have, before the pass processes messages.
void SetPassObserver(std::function<void(int64_t nextStep)> observer);
// After the pass that ran step `limit` (its request carried out), the game ends as on an
// end request; a negative limit runs until the game ends by itself.
void SetStepLimit(int64_t limit);
// Added to the seed taken from the clock at every game start.
int32_t &RandomSeedOffset();
