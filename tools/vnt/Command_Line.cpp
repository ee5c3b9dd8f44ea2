/*
 * Splits a command's arguments into operands, options with values and a help flag, then checks
 * them against what the command accepts. ReadCommandLine wraps ParseCommandLine and prints the
 * help or the error itself.
 */
#include "Command_Line.h"

#include <algorithm>
#include <cstdio>

bool ParseCommandLine(const CommandArguments &arguments,
                      const std::vector<std::string> &valueOptions, CommandLine &line,
                      std::string &error) {
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    // A lone - or an empty argument is an operand; after -- so is everything, even -x.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.Operands.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      line.Help = true;
    } else if (std::find(valueOptions.begin(), valueOptions.end(), argument) !=
               valueOptions.end()) {
      if (i + 1 == arguments.size()) {
        error = "option " + argument + " needs a value";
        return false;
      }
      // The next argument is taken as the value even if it starts with a dash. emplace keeps an
      // existing entry and returns false, which reveals a repeated option.
      if (!line.Values.emplace(argument, arguments[++i]).second) {
        error = "option " + argument + " is given twice";
        return false;
      }
    } else {
      error = "unknown option " + argument;
      return false;
    }
  }
  return true;
}

// Returns -1 to go on, or an exit status: 0 after help, 2 after an error. After -1 every value
// option is present, and so is exactly one operand if one was asked for.
int ReadCommandLine(const char *command, const char *usage, const CommandArguments &arguments,
                    const std::vector<std::string> &valueOptions, const char *operand,
                    CommandLine &line) {
  std::string error;
  if (ParseCommandLine(arguments, valueOptions, line, error) && !line.Help) {
    if (!operand && !line.Operands.empty()) error = "unexpected operand " + line.Operands[0];
    if (operand && line.Operands.size() != 1) error = std::string("give exactly one ") + operand;
    for (const std::string &option : valueOptions)
      if (!line.Values.count(option) && error.empty()) error = "option " + option + " is missing";
  }
  if (line.Help && error.empty()) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (error.empty()) return -1;
  std::fprintf(stderr, "vnt %s: %s\n%s", command, error.c_str(), usage);
  return 2;
}
