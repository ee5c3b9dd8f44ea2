#include "Script_Commands.h"

#include <cstdio>
#include <iostream>

#include "Game_Data.h"
#include "Game_Prepare.h"
#include "Runner_Load.h"
#include "Runner_Register.h"
#include "platform/headless/Headless_Platform.h"
#include "runtime/Event_Main.h"
#include "runtime/Event_Name.h"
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
    "usage: vnt check GAME.vnt\n"
    "\n"
    "Loads the game, compiles every script and action argument and parses each one\n"
    "completely (braced blocks included) without running anything. Prints one line per\n"
    "syntax error, with the script, or the object, event, action and argument, and the line\n"
    "and column in its code. Exit status: 0 when there is none, 1 when there is any or the\n"
    "game cannot be loaded, 2 for a bad command line.\n";

// Loads a game the way the player does, printing its messages as the headless dialogs
// write them, then compiles its scripts (and, for the check, its actions).
bool LoadForCode(const char *command, const std::string &path, HeadlessPlatform &platform,
                 std::ostream &out, std::ostream &err) {
  platform.Dialogs.Sink = [&out](const std::string &line) { out << line << '\n'; };
  CGameData &game = TheGame();
  std::string reason;
  if (!LoadGameFile(path, game, &reason)) {
    out.flush();
    err << command << ": " << path << ": " << reason << '\n';
    return false;
  }
  InitializeLanguageState(game);
  CompileScripts(game);
  CompileObjectActions(game);
  return true;
}

std::string FormatValue(const RValue &value) {
  if (value.IsString()) return EscapeDialogText(value.Str);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", value.Real);
  return buffer;
}

// How the action library reads an argument, by the kind its action registered: texts it
// takes as they are, message texts (evaluated only when they start with a quote), code, and
// expressions it evaluates. Arguments an action does not list are never read.
enum class ArgumentUse { Unused, Expression, Code, Text, Message };

ArgumentUse UseOfArgument(int actionId, int index) {
  const std::vector<ArgumentInfo> &arguments = ActionArgumentList(actionId);
  if (index < 0 || size_t(index) >= arguments.size()) return ArgumentUse::Unused;
  const std::string &kind = arguments[size_t(index)].Kind;
  if (kind == "literal") return ArgumentUse::Text;
  if (kind == "message") return ArgumentUse::Message;
  if (kind == "code" || kind == "variable") return ArgumentUse::Code;
  return ArgumentUse::Expression;
}

struct Checker {
  std::ostream &Out;
  int Errors = 0;

  void Report(const std::string &where, const CCode &code, bool expression) {
    std::optional<SyntaxError> error = CheckCode(code, expression);
    if (!error) return;
    ++Errors;
    Out << where << ": line " << error->Line << ", column " << error->Column << ": "
        << EscapeDialogText(error->Message) << '\n';
  }

  void CheckAction(const std::string &where, const CAction &action) {
    for (int i = 0; i < MaxActionArguments; ++i) {
      const CCode *code = action.ArgumentCode(i);
      if (!code) continue;
      std::string at = where + ", argument " + std::to_string(i + 1);
      switch (UseOfArgument(action.ActionId, i)) {
        case ArgumentUse::Code:
          Report(at, *code, false);
          break;
        case ArgumentUse::Expression:
          Report(at, *code, true);
          break;
        case ArgumentUse::Message: {
          const std::string &text = action.ArgumentText(i);
          if (!text.empty() && (text[0] == '\'' || text[0] == '"')) Report(at, *code, true);
          break;
        }
        default:
          break;
      }
    }
  }

  void CheckGame(const CGameData &game) {
    for (int i = 0; i < game.Scripts.Count(); ++i) {
      const CScript *script = game.Scripts.Get(i);
      if (script && script->Code) Report("script " + game.Scripts.NameOf(i), *script->Code, false);
    }
    for (int i = 0; i < game.Objects.Count(); ++i) {
      const CObject *object = game.Objects.Get(i);
      if (!object) continue;
      for (int kind = 0; kind < EventKindCount; ++kind) {
        for (const auto &[number, event] : object->Events[size_t(kind)]) {
          for (int a = 0; a < event.ActionCount(); ++a) {
            CheckAction("object " + game.Objects.NameOf(i) + ", " +
                            EventName(game.Objects, kind, number) + ", action " +
                            std::to_string(a + 1),
                        *event.Get(a));
          }
        }
      }
    }
  }
};

bool WantsHelp(const CommandArguments &arguments) {
  for (const std::string &argument : arguments) {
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
    bool option = argument.size() > 1 && argument[0] == '-';
    if (argument == "--") {
      if (i + 2 != arguments.size() || expression) {
        err << "vnt eval: one expression expected after --\n" << evalUsage;
        return 2;
      }
      expression = arguments[i + 1];
      break;
    }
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
    TheGame().Clear();
    InitializeLanguageState(TheGame());
  }
  auto code = CCode::Compile(*expression);
  LastError().Flag = false;
  RValue value = code->EvaluateUnreported(nullptr, nullptr);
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
  if (arguments.size() != 1 || (arguments[0].size() > 1 && arguments[0][0] == '-')) {
    err << "vnt check: one game file expected\n" << checkUsage;
    return 2;
  }
  RegisterBuiltIns();
  HeadlessPlatform platform;
  if (!LoadForCode("vnt check", arguments[0], platform, out, err)) return 1;
  Checker checker{out};
  checker.CheckGame(TheGame());
  return checker.Errors > 0 ? 1 : 0;
}

int RunEval(const CommandArguments &arguments) {
  return EvalCommand(arguments, std::cout, std::cerr);
}

int RunCheck(const CommandArguments &arguments) {
  return CheckCommand(arguments, std::cout, std::cerr);
}
