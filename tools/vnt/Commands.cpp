/*
 * Binds each subcommand name and its summary to the function that runs it. Those functions are
 * only declared here, so a new subcommand needs a declaration, a row in the table and a definition
 * linked in from elsewhere.
 */
#include "Commands.h"

int RunPack(const CommandArguments &arguments);
int RunDump(const CommandArguments &arguments);
int RunInfo(const CommandArguments &arguments);
int RunCheck(const CommandArguments &arguments);
int RunEval(const CommandArguments &arguments);
int RunPlay(const CommandArguments &arguments);
int RunStore(const CommandArguments &arguments);
int RunReference(const CommandArguments &arguments);

const std::vector<VntCommand> &VntCommands() {
  // Built on the first call and kept until the program exits, so the returned reference stays
  // valid.
  static const std::vector<VntCommand> commands = {
      {"pack", "turn a project folder into a game file", RunPack},
      {"dump", "turn a game file into a project folder", RunDump},
      {"info", "describe what a game file holds, as JSON", RunInfo},
      {"check", "find errors and broken references in a game without running it", RunCheck},
      {"eval", "evaluate one expression", RunEval},
      {"play", "play a game without a window, deterministically", RunPlay},
      {"store", "look into and change the values games keep between runs", RunStore},
      {"reference", "write the reference pages of functions, variables, events, actions",
       RunReference},
  };
  return commands;
}
