#pragma once

#include <cstdint>
#include <string>

class CInstance;

// The game commands that actions and script functions share. Failures are reported
// through the error report with the texts of each command.

// A new instance of the object in the current room, with its creation event performed;
// none (after a report) for an object that does not exist.
CInstance *CreateInstance(int32_t object, double x, double y);
// Performs the destroy event, then marks the instance; the room frees it at its purge.
void DestroyInstance(CInstance &instance);

// Records a request to go to the room; a room that does not exist is a fatal error and
// the request becomes the end of the game.
void RoomGoto(int32_t index, int32_t transitionKind, int32_t transitionTime,
              int32_t transitionSteps);

void SetScore(int32_t value);
// Lives that drop from above 0 to 0 or less perform "No more Lives" on every instance.
void SetLives(int32_t value);

// Full screen or a window as the game asks; nothing in exclusive mode, which is always
// full screen.
void SetGameFullScreen(bool fullScreen);

// The game information page in its own window, which the game waits for; nothing in
// exclusive mode. Keys pressed meanwhile do not reach the game.
void ShowGameInformation();

// Every "#" in a text the game shows starts a new line (a carriage return).
std::string WithLineBreaks(std::string text);
// A message box; every "#" in the text starts a new line. Nothing in exclusive mode.
void ShowMessageText(const std::string &text);
// A question with Yes and No; true for Yes, and always true in exclusive mode.
bool AskQuestion(const std::string &text);
// The high-score table with the score entered when it qualifies, the player typing a name
// for it. Nothing in exclusive mode.
void ShowHighscores(int32_t score);
// Whether the game plays in exclusive mode, over which no window may appear.
bool ExclusiveMode();
