#pragma once

// The state of the run that the rest of the program consults: whether a game is in
// progress (and paused, in the debug window). The main loop that drives them lives here
// too once the runtime is in place.

bool GameRunning();
bool GamePaused();
void SetGameRunning(bool running);
void SetGamePaused(bool paused);

// Ends the game: clears running and paused, so that a loop still running leaves at its
// next test and ends the game there. A step in progress is not interrupted.
void Stop();
