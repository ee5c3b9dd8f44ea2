#pragma once

#include <map>
#include <string>
#include <vector>

#include "Commands.h"

// A subcommand's arguments sorted into operands and options.
struct CommandLine {
  std::vector<std::string> Operands;
  std::map<std::string, std::string> Values;  // options with a value, by option
  bool Help = false;                          // "--help" or "-h"
};

// Options listed in `valueOptions` take the next argument as their value ("-o FILE");
// "--" ends the options, so that an operand may start with '-'. False, with `error`
// set, for an unknown option, a missing value or an option given twice.
bool ParseCommandLine(const CommandArguments &arguments,
                      const std::vector<std::string> &valueOptions, CommandLine &line,
                      std::string &error);

// The common start of a subcommand taking one operand (named `operand` in messages; none
// when `operand` is null) and
// the required options `valueOptions`: -1 when the command goes on with `line`, else the
// exit status to end with at once (0 after printing `usage` for --help, 2 after
// reporting a bad command line on standard error).
int ReadCommandLine(const char *command, const char *usage, const CommandArguments &arguments,
                    const std::vector<std::string> &valueOptions, const char *operand,
                    CommandLine &line);
