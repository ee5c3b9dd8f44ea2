#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Command_Line.h"
#include "Project_Format.h"
#include "Runner_Register.h"
#include "Sound/Sound_Kind.h"
#include "runtime/Event_Main.h"
#include "runtime/Event_Name.h"
#include "runtime/Instance_Class.h"
#include "script/Code_Constant.h"
#include "script/Code_Variable.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

namespace fs = std::filesystem;

namespace {

const char *const ReferenceUsage =
    "usage: vnt reference -o DIR\n"
    "\n"
    "Writes the reference pages for authors into DIR (created when missing): the built-in\n"
    "functions, variables and constants, the events, the actions, the game settings and\n"
    "the sound kinds, all taken from the tables the player itself runs on. The pages in\n"
    "docs/reference/ are made this way.\n"
    "Exit status: 0 when written, 1 when a page cannot be written or a table names a kind\n"
    "the pages do not explain, 2 for a bad command line.\n";

// The kinds that the tables give arguments, results and variables, with what each means to
// an author. A kind missing here is a mistake in a table, and the command refuses it.
const std::pair<const char *, const char *> Kinds[] = {
    {"real", "a number"},
    {"integer", "a number, rounded to the nearest whole number (halves to even)"},
    {"flag", "yes or no: `true` (1) or `false` (0)"},
    {"text", "a string; a number given here counts as the empty string"},
    {"value", "a number or a string, each used as it is"},
    {"color",
     "a colour: red + 256 × green + 65536 × blue, as made by `make_color` and the "
     "`c_` constants"},
    {"key", "a key code: the `vk_` constants, or a letter's or digit's capital character code"},
    {"sprite", "a sprite's index; in code, the sprite's name"},
    {"background", "a background's index; in code, the background's name"},
    {"sound", "a sound's index; in code, the sound's name"},
    {"script", "a script's index; in code, the script's name"},
    {"room", "a room's index; in code, the room's name"},
    {"object",
     "an object's index (its name in code), `all` for every instance, or an instance "
     "id for that one instance"},
    {"instance", "an instance id, or `noone` (-4) when there is none"},
    {"none", "nothing: the call gives the number 0"},
    {"literal", "the text exactly as typed in the action, never evaluated"},
    {"message",
     "the text as typed; one that starts with a quote is evaluated as a string "
     "expression"},
    {"code", "a piece of code, run as statements"},
    {"variable", "a variable's name: the action runs `variable = value` (`+=` when relative)"},
};

const char *const Generated =
    "<!-- Written by `vnt reference` from the program's own tables; do not edit. -->\n\n";

class Pages {
 public:
  std::map<std::string, std::string> Files;
  std::set<std::string> UnknownKinds;

  // A kind, after checking that the index page explains it.
  std::string Kind(const std::string &kind) {
    bool known = false;
    for (const auto &[name, meaning] : Kinds) known = known || kind == name;
    if (!known) UnknownKinds.insert(kind);
    return kind;
  }

  // "x1, y1: real; s: text": neighbours of one kind share it.
  std::string ArgumentList(const std::vector<ArgumentInfo> &arguments) {
    std::string text;
    for (size_t i = 0; i < arguments.size(); ++i) {
      text += "`" + arguments[i].Name + "`";
      if (i + 1 < arguments.size() && arguments[i + 1].Kind == arguments[i].Kind) {
        text += ", ";
        continue;
      }
      text += " " + Kind(arguments[i].Kind);
      if (i + 1 < arguments.size()) text += "; ";
    }
    return text.empty() ? "–" : text;
  }

  void Index() {
    std::ostringstream page;
    page << Generated << "# Reference\n\n"
         << "What the player knows by name, listed from the very tables it runs on (`vnt "
            "reference -o DIR` writes these pages). How the language itself works is in "
            "[language.md](../language.md).\n\n"
         << "- [functions.md](functions.md): the built-in functions, their arguments and "
            "results\n"
         << "- [variables.md](variables.md): the built-in variables, global and per "
            "instance\n"
         << "- [constants.md](constants.md): the named constants and their values\n"
         << "- [events.md](events.md): the event kinds and numbers and their names\n"
         << "- [actions.md](actions.md): the actions of the object editor, by id\n"
         << "- [settings.md](settings.md): the game settings and their defaults\n"
         << "- [sounds.md](sounds.md): the sound kinds\n\n"
         << "## Kinds\n\n"
         << "Every argument, result and variable has a kind, which says how the value is "
            "read.\n\n"
         << "| kind | meaning |\n|---|---|\n";
    for (const auto &[name, meaning] : Kinds) page << "| " << name << " | " << meaning << " |\n";
    Files["index.md"] = page.str();
  }

  void Functions() {
    std::ostringstream page;
    page << Generated << "# Built-in functions\n\n"
         << "Every function takes exactly the arguments listed, no more and no fewer (\"Function "
            "needs N arguments\" otherwise); a script takes from 0 to 10. A function whose result "
            "is *none* gives 0. Kinds: [index.md](index.md#kinds).\n\n"
         << "| function | arguments | result |\n|---|---|---|\n";
    for (int32_t number = 0; number < FunctionCount(); ++number) {
      const std::vector<ArgumentInfo> &arguments = FunctionArguments(number);
      std::string call = FunctionName(number) + "(";
      for (size_t i = 0; i < arguments.size(); ++i) call += (i ? ", " : "") + arguments[i].Name;
      page << "| `" << call << ")` | " << ArgumentList(arguments) << " | "
           << Kind(FunctionResult(number)) << " |\n";
    }
    Files["functions.md"] = page.str();
  }

  void VariableTable(std::ostringstream &page, int32_t firstId, int count) {
    page << "| variable | kind | index | access |\n|---|---|---|---|\n";
    for (int32_t id = firstId; id < firstId + count; ++id) {
      const BuiltInInfo &info = BuiltInVariableInfo(id);
      page << "| `" << BuiltInVariableName(id) << "` | " << Kind(info.Kind) << " | "
           << (info.Index.empty() ? "–" : info.Index) << " | "
           << (BuiltInVariableWritable(id) ? "read, write" : "read only") << " |\n";
    }
  }

  void Variables() {
    std::ostringstream page;
    page << Generated << "# Built-in variables\n\n"
         << "Code reads and assigns these like its own variables. An array takes an index in "
            "brackets (`view_x[2]`); an index outside its range counts as 0, and a plain name is "
            "element 0. Assigning a read-only variable is the error \"Cannot assign a value to "
            "the variable.\". Assigning converts the value to the variable's kind. Kinds: "
            "[index.md](index.md#kinds).\n\n"
         << "## Global\n\nOne for the whole game, whatever instance runs the code.\n\n";
    VariableTable(page, 0, GlobalBuiltInCount());
    page << "\n## Per instance\n\nEach instance has its own; `other.x`, `obj_ball.x` or an "
            "instance id (`(100001).x`) name another instance's.\n\n";
    VariableTable(page, FirstInstanceBuiltInId, InstanceBuiltInCount());
    Files["variables.md"] = page.str();
  }

  void Constants() {
    std::ostringstream page;
    page << Generated << "# Constants\n\n"
         << "Names that stand for a fixed number wherever code uses them. Names are "
            "case-sensitive: `True` is a variable, not a constant.\n\n"
         << "| constant | value |\n|---|---|\n";
    for (const auto &[name, value] : ConstantEntries())
      page << "| `" << name << "` | " << Number(value) << " |\n";
    Files["constants.md"] = page.str();
  }

  void Events() {
    CObjectList objects;
    objects.Set(0, "OBJECT", std::make_unique<CObject>());
    std::map<int, std::string> keyConstants;
    for (const auto &[name, value] : ConstantEntries())
      if (name.rfind("vk_", 0) == 0 && value >= 0) keyConstants.try_emplace(int(value), name);

    std::ostringstream page;
    page << Generated << "# Events\n\n"
         << "An event is a kind and a number. The name is how error reports, the debug window "
            "and `vnt play --trace` show it; the project name is the key under `Events` in "
            "`objects.json` ([project-format.md](../project-format.md)).\n\n"
         << "| kind | project name | number | name |\n|---|---|---|---|\n";
    auto row = [&](int kind, const std::string &number, int shown) {
      page << "| " << kind << " | `" << EventKindNames[kind] << "` | " << number << " | `"
           << EventName(objects, kind, shown) << "` |\n";
    };
    for (int kind = 0; kind < EventKindCount; ++kind) {
      switch (kind) {
        case ev_alarm:
          for (int alarm = 0; alarm < AlarmCount; ++alarm) row(kind, std::to_string(alarm), alarm);
          break;
        case ev_collision:
          row(kind, "the other object's index (OBJECT stands for its name)", 0);
          break;
        case ev_keyboard:
          for (int key = 0; key < 256; ++key) {
            if (KeyName(key) == "<unknown>") continue;
            auto constant = keyConstants.find(key);
            row(kind,
                std::to_string(key) +
                    (constant != keyConstants.end() ? " (`" + constant->second + "`)" : ""),
                key);
          }
          break;
        case ev_mouse:
        case ev_other:
          for (int number = 0; number < 256; ++number) {
            std::string name = kind == ev_mouse ? MouseButtonName(number) : OtherEventName(number);
            if (name != "<unknown>") row(kind, std::to_string(number), number);
          }
          break;
        default:
          row(kind, "0", 0);
      }
    }
    Files["events.md"] = page.str();
  }

  void Actions() {
    std::ostringstream page;
    page << Generated << "# Actions\n\n"
         << "An action in `objects.json` has an `ActionId` from this table and its `Arguments` "
            "as texts, in the order listed. Most arguments are expressions, evaluated each time "
            "the action runs. A question decides whether the next action (or block) runs; its "
            "eighth argument set to `1` turns its answer around (NOT). An action that applies "
            "to others runs for the instance chosen by `AppliesTo` (-1 self, -2 other, or every "
            "instance of an object); the rest always run for self. With `Relative` set, many "
            "actions add the instance's own value (its position, speed, score, …) to their "
            "arguments. Ids not listed do nothing. "
            "Kinds: [index.md](index.md#kinds).\n\n"
         << "| id | action | arguments | question | applies to others |\n|---|---|---|---|---|\n";
    for (int number = 0; number < ActionTableSize; ++number) {
      const std::string &name = ActionName(number);
      if (name.empty()) continue;
      page << "| " << number << " | " << name << " | " << ArgumentList(ActionArgumentList(number))
           << " | " << (ActionIsQuestion(number) ? "yes" : "–") << " | "
           << (ActionUsesAppliesTo(number) ? "yes" : "–") << " |\n";
    }
    Files["actions.md"] = page.str();
  }

  void Settings() {
    std::ostringstream page;
    page << Generated << "# Game settings\n\n"
         << "The `settings` of `project.json` ([project-format.md](../project-format.md)); a "
            "setting left out takes its default.\n\n"
         << "| setting | default |\n|---|---|\n";
    Json defaults = SettingsJson(GameSettings(), nullptr, nullptr);
    for (const auto &[name, value] : defaults.items())
      page << "| `" << name << "` | `" << value.dump() << "` |\n";
    Files["settings.md"] = page.str();
  }

  void Sounds() {
    std::ostringstream page;
    page << Generated << "# Sound kinds\n\n"
         << "The `kind` of a sound in `sounds.json` "
            "([project-format.md](../project-format.md)).\n\n"
         << "| kind | meaning |\n|---|---|\n";
    for (const SoundKindInfo &kind : SoundKinds)
      page << "| " << kind.Kind << " | " << kind.Meaning << " |\n";
    Files["sounds.md"] = page.str();
  }

 private:
  // The shortest text that reads back as the same double.
  static std::string Number(double value) {
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
  }
};

}  // namespace

int RunReference(const CommandArguments &arguments) {
  CommandLine line;
  if (int status = ReadCommandLine("reference", ReferenceUsage, arguments, {"-o"}, nullptr, line);
      status >= 0)
    return status;
  RegisterBuiltIns();
  Pages pages;
  pages.Index();
  pages.Functions();
  pages.Variables();
  pages.Constants();
  pages.Events();
  pages.Actions();
  pages.Settings();
  pages.Sounds();
  if (!pages.UnknownKinds.empty()) {
    for (const std::string &kind : pages.UnknownKinds)
      std::fprintf(stderr, "vnt reference: the kind '%s' is not explained\n", kind.c_str());
    return 1;
  }
  const fs::path dir = line.Values["-o"];
  std::error_code status;
  fs::create_directories(dir, status);
  for (const auto &[name, text] : pages.Files) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::fprintf(stderr, "vnt reference: %s: cannot write\n", (dir / name).c_str());
      return 1;
    }
  }
  return 0;
}
