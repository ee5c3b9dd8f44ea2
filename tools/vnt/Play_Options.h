#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "platform/headless/Headless_Answers.h"
#include "platform/headless/Headless_Input.h"
#include "platform/headless/Headless_Recording.h"

// What `vnt play` is asked to do: its command line and the scripts its files hold.
struct PlayOptions {
  std::string Game;
  std::optional<int> Steps;  // none: until the game ends
  int Seed = 0;              // added to the seed taken from the (virtual) clock
  std::string InputFile;
  std::string DialogsFile;
  std::string FramesDir;
  int FrameEvery = 1;
  bool Trace = false;
  std::string StoreFile;   // empty: a store in memory
  std::string ReplayFile;  // a recording of the player's to play again
  bool RealTime = false;
  std::optional<double> MaxStepsTime;  // seconds of real time one step may take
  bool Help = false;

  std::vector<InputEvent> Input;
  std::vector<DialogAnswer> Answers;
  std::optional<Recording> Replay;
};

const char *PlayUsage();

// False, with the reason, for a bad command line (exit status 2).
bool ParsePlayCommandLine(const CommandArguments &arguments, PlayOptions &options,
                          std::string &error);

// Reads the input, dialog and recording files named by the options. False, with a reason that names
// the file and the line, when one cannot be read or holds a bad line (exit status 3).
bool ReadPlayScripts(PlayOptions &options, std::string &error);

// The start of `vnt play`: the command line, then the scripts. Returns -1 when the game is
// to be played, else the exit status to end with (0 after --help, 2 or 3), having printed
// the usage or the reason.
int PreparePlay(const CommandArguments &arguments, PlayOptions &options);
