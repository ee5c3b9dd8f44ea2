/*
 * Implements the eval and check commands of vnt. Both answer a help request first, then parse
 * their arguments, register the built-ins and set up the one shared game that TheGame returns,
 * through LoadForCode when a file is given. Eval then compiles and evaluates a single expression,
 * while check passes the game to CheckGame and turns the counts into an exit status. The work is
 * done on streams passed in; RunEval and RunCheck supply the standard ones.
 */
#include "Script_Commands.h"

#include <cstdio>
#include <iostream>

#include "Check_Game.h"
#include "Game_Data.h"
#include "Game_Prepare.h"
#include "Runner_Load.h"
#include "Runner_Register.h"
#include "platform/headless/Headless_Platform.h"
#include "script/Code_Code.h"
#include "script/Code_Execute.h"

namespace {

const char *const evalUsage =
    "usage: vnt eval [--game GAME.vnt] [--] EXPRESSION\n"
    "\n"
    "Evaluates one expression with no instance and prints its value: a string as it is\n"
    "(carriage return, line feed and backslash written \\r, \\n and \\\\), a real with 17\n"
    "significant digits. With --game, the game's resource names, scripts and constants are\n"
    "known. After --, the expression may start with '-'.\n"
    "Exit status: 0 with a value, 1 when the evaluation raised an error (printed as\n"
    "'error: ' and the expression report) or the game cannot be loaded, 2 for a bad command\n"
    "line.\n";

const char *const checkUsage =
    "usage: vnt check [--strict] GAME.vnt\n"
    "\n"
    "Loads the game and checks it without running anything. Prints one line per problem,\n"
    "with its place (the script, or the object, event, action and argument, with the line\n"
    "and column in the code; the room and its layer, view or instance; the room order):\n"
    "  - every syntax error of every script and action argument;\n"
    "  - references to sprites, backgrounds, sounds, scripts, objects and rooms that do not\n"
    "    exist: an object's sprite, mask, parent and collision events, the object an action\n"
    "    applies to, action arguments of a resource kind, room layers, views and instances,\n"
    "    the room order, and names in code where a resource is expected that name nothing;\n"
    "  - calls of names that are neither built-in functions nor scripts;\n"
    "  - as warnings: variables read that no code of the game assigns.\n"
    "With --strict, warnings count as errors.\n"
    "Exit status: 0 when there is no error, 1 when there is any or the game cannot be\n"
    "loaded, 2 for a bad command line.\n";

// Loads a game the way the player does, printing its messages as the headless dialogs
// write them, then compiles its scripts (and, for the check, its actions).
bool LoadForCode(const char *command, const std::string &path, HeadlessPlatform &platform,
                 std::ostream &out, std::ostream &err) {
  // The sink holds a reference to out, so the platform must not be used after that stream is gone.
  // It is set before loading so that messages shown while loading are caught.
  platform.Dialogs.Sink = [&out](const std::string &line) { out << line << '\n'; };
  CGameData &game = TheGame();
  std::string reason;
  if (!LoadGameFile(path, game, &reason)) {
    // Brings out the messages of the load before the reason on the other stream, which matters
    // when both go to one terminal.
    out.flush();
    err << command << ": " << path << ": " << reason << '\n';
    return false;
  }
  // The language state is set up before anything is compiled, as EvalCommand also does when it has
  // no game.
  InitializeLanguageState(game);
  CompileScripts(game);
  CompileObjectActions(game);
  return true;
}

std::string FormatValue(const RValue &value) {
  if (value.IsString()) return EscapeDialogText(value.Str);
  char buffer[64];
  // Seventeen significant digits are enough to read the same double back, so 0.1 prints as
  // 0.10000000000000001. The longest such text has 24 characters and fits the buffer.
  std::snprintf(buffer, sizeof buffer, "%.17g", value.Real);
  return buffer;
}

bool WantsHelp(const CommandArguments &arguments) {
  for (const std::string &argument : arguments) {
    // What follows is an expression, so "eval -- -h" evaluates -h instead of printing the help.
    if (argument == "--") return false;
    if (argument == "--help" || argument == "-h") return true;
  }
  return false;
}

}  // namespace

int EvalCommand(const CommandArguments &arguments, std::ostream &out, std::ostream &err) {
  if (WantsHelp(arguments)) {
    out << evalUsage;
    return 0;
  }
  std::optional<std::string> gamePath, expression;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    // A single "-" is not an option and is taken as the expression. "-5" counts as an option and
    // is refused unless it comes after "--".
    bool option = argument.size() > 1 && argument[0] == '-';
    if (argument == "--") {
      // Exactly one argument must follow: with "--" at index 0 there must be two arguments in all.
      // An expression given earlier is refused too.
      if (i + 2 != arguments.size() || expression) {
        err << "vnt eval: one expression expected after --\n" << evalUsage;
        return 2;
      }
      expression = arguments[i + 1];
      break;
    }
    // A "--game" without a value, or a second one, falls through to the next branch and is
    // reported as an unknown option.
    if (argument == "--game" && i + 1 < arguments.size() && !gamePath) {
      gamePath = arguments[++i];
    } else if (option) {
      err << "vnt eval: unknown option '" << argument << "'\n" << evalUsage;
      return 2;
    } else if (expression) {
      err << "vnt eval: one expression expected\n" << evalUsage;
      return 2;
    } else {
      expression = argument;
    }
  }
  if (!expression) {
    err << "vnt eval: no expression given\n" << evalUsage;
    return 2;
  }

  RegisterBuiltIns();
  HeadlessPlatform platform;
  if (gamePath) {
    if (!LoadForCode("vnt eval", *gamePath, platform, out, err)) return 1;
  } else {
    // The game is shared by the whole process, so an earlier command could have left its content
    // there.
    TheGame().Clear();
    InitializeLanguageState(TheGame());
  }
  auto code = CCode::Compile(*expression);
  // Cleared right before evaluating, so that a flag left by loading or compiling is not blamed on
  // this expression.
  LastError().Flag = false;
  RValue value = code->EvaluateUnreported(nullptr, nullptr);
  // For code marked Constant the flag is not consulted and the value is printed.
  if (!code->Constant && LastError().Flag) {
    out << "error: " << EscapeDialogText(ExpressionReport(*expression)) << '\n';
    return 1;
  }
  out << FormatValue(value) << '\n';
  return 0;
}

int CheckCommand(const CommandArguments &arguments, std::ostream &out, std::ostream &err) {
  if (WantsHelp(arguments)) {
    out << checkUsage;
    return 0;
  }
  bool strict = false;
  std::optional<std::string> gamePath;
  for (const std::string &argument : arguments) {
    if (argument == "--strict" && !strict) {
      strict = true;
    } else if ((argument.size() > 1 && argument[0] == '-') || gamePath) {
      // An empty gamePath doubles as the sign of a bad command line: an unknown option, a repeated
      // --strict and a second file all end at the usage message below.
      gamePath.reset();
      break;
    } else {
      gamePath = argument;
    }
  }
  if (!gamePath) {
    err << "vnt check: one game file expected\n" << checkUsage;
    return 2;
  }
  RegisterBuiltIns();
  HeadlessPlatform platform;
  if (!LoadForCode("vnt check", *gamePath, platform, out, err)) return 1;
  CheckCounts counts = CheckGame(TheGame(), out);
  // With no errors and two warnings the result is 0, or 1 under --strict.
  return counts.Errors > 0 || (strict && counts.Warnings > 0) ? 1 : 0;
}

int RunEval(const CommandArguments &arguments) {
  return EvalCommand(arguments, std::cout, std::cerr);
}

int RunCheck(const CommandArguments &arguments) {
  return CheckCommand(arguments, std::cout, std::cerr);
}
