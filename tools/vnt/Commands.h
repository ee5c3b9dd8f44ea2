#pragma once

#include <string>
#include <vector>

// Each vnt subcommand takes the arguments after its name and returns the exit status:
// 0 success, 1 failure of the work itself, 2 a bad command line.
using CommandArguments = std::vector<std::string>;

struct VntCommand {
  const char *Name;
  const char *Summary;
  int (*Run)(const CommandArguments &arguments);
};

// The table of subcommands, in the order `vnt --help` lists them.
const std::vector<VntCommand> &VntCommands();
