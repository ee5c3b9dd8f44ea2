// vnt store: looks into and changes the store that stands in for the registry.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Commands.h"
#include "Runner_Register.h"
#include "platform/Files_System.h"
#include "platform/Input_Gamepad.h"
#include "platform/Platform_Store.h"
#include "platform/Player_Preferences.h"
#include "platform/Process_System.h"
#include "platform/Store_Sqlite.h"
#include "platform/headless/Headless_Platform.h"
#include "script/Code_Constant.h"

namespace {

// Printed on standard output for --help and on standard error after each bad command line. The
// forms listed here are checked by hand in RunStore, so a new command or argument has to be added
// in both places.
const char *StoreUsage() {
  return "usage: vnt store [--store FILE] COMMAND ...\n"
         "\n"
         "Looks into the values games keep between runs (their registry), in the user's store\n"
         "($XDG_CONFIG_HOME/vantor/store.sqlite) or in FILE.\n"
         "\n"
         "Commands:\n"
         "  list [KEYPATH]                       every value, or those under KEYPATH\n"
         "  get KEYPATH NAME                     one value\n"
         "  set KEYPATH NAME --string S|--real R|--integer N\n"
         "  delete KEYPATH [NAME]                one value, or every value of the key\n"
         "  secure-mode on|off|show              the preference that switches secure mode\n"
         "  zoom N|auto|show [GAMEID]            the window's zoom: N times the game's size, or\n"
         "                                       auto, the largest that fits the screen; for\n"
         "                                       every game, or one game's own (Ctrl+Plus,\n"
         "                                       Ctrl+Minus and Ctrl+0 in the player set it)\n"
         "  scaling sharp|smooth|show            how a zoomed picture is enlarged\n"
         "  fullscreen-fit off|integer|stretch-aspect|show\n"
         "                                       how full screen shows a game that does not\n"
         "                                       scale itself: as the game asks (centred), or\n"
         "                                       as large as fits, by whole or any factors\n"
         "  gamepad show|on|off                  the keys a pad presses, or none at all\n"
         "  gamepad CONTROL KEY|none|default     the key one control of the pad presses\n"
         "\n"
         "A pad's CONTROLs: Up, Down, Left, Right (the d-pad and the left stick), A, B, X, Y,\n"
         "Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder. A KEY is a\n"
         "vk_ constant of the game language (vk_space), a letter or digit (z), or a key code\n"
         "from 1 to 255. They are kept under \"Software/Vantor 4/Preferences\": Gamepad, an\n"
         "integer, 0 for off; GamepadCONTROL (GamepadA), the integer key code, 0 for none.\n"
         "\n"
         "A game's values live under \"Software/Vantor 4/GAMEID\", the player's preferences\n"
         "under \"Software/Vantor 4/Preferences\". Lines of list: KEYPATH,\n"
         "NAME, TYPE and VALUE separated by tabs; texts escaped as in vnt play.\n"
         "Exit status: 0 done, 1 no such value or the store cannot be used, 2 bad command line.\n";
}

// Returns 2, the status for a bad command line, so that RunStore can report and leave in one
// statement.
int BadCommandLine(const std::string &reason) {
  std::fprintf(stderr, "vnt store: %s\n%s", reason.c_str(), StoreUsage());
  return 2;
}

// Texts are escaped so that a value stays in its column of list. Reals get 17 significant digits,
// enough to read back as the same double, at the price of 0.1 showing as 0.10000000000000001.
std::string Show(const StoreValue &value) {
  if (const std::string *text = std::get_if<std::string>(&value)) return EscapeDialogText(*text);
  if (const int64_t *whole = std::get_if<int64_t>(&value)) return std::to_string(*whole);
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", std::get<double>(value));
  return text;
}

// The words match the options of set without their dashes, so a listed type tells which option
// writes such a value again.
const char *TypeName(const StoreValue &value) {
  return std::holds_alternative<std::string>(value) ? "string"
         : std::holds_alternative<double>(value)    ? "real"
                                                    : "integer";
}

// The prefix has to end where a part of the key path ends: "a/b" takes in "a/b" and "a/b/c" but
// not "a/bc", whose next character is no slash. An empty prefix takes in every key.
bool UnderKey(const std::string &key, const std::string &prefix) {
  return prefix.empty() || key == prefix ||
         (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0 &&
          key[prefix.size()] == '/');
}

// The option alone decides the type, so --string 12 stays a text. None is returned both for an
// unknown option and for a number that does not parse.
std::optional<StoreValue> ParseValue(const std::string &option, const std::string &text) {
  if (option == "--string") return StoreValue(text);
  char *end = nullptr;
  if (option == "--real") {
    double real = std::strtod(text.c_str(), &end);
    // The whole text must be used up, so "1.5x" is refused. The test for an empty text is needed
    // because strtod then stops at the terminator at once, which would pass for a complete number
    // 0.
    if (!text.empty() && *end == '\0') return StoreValue(real);
  } else if (option == "--integer") {
    long long whole = std::strtoll(text.c_str(), &end, 10);
    if (!text.empty() && *end == '\0') return StoreValue(int64_t(whole));
  }
  return std::nullopt;
}

// These preferences double as command names: RunStore looks up its first word here, and null means
// that the command is not one of them.
const WordPreference *FindWordPreference(const std::string &name) {
  for (const WordPreference &preference : WordPreferences())
    if (name == preference.Name) return &preference;
  return nullptr;
}

// The comparison is exact, including case. "show" is not looked for here; the caller handles it
// before asking.
bool IsWord(const WordPreference &preference, const std::string &word) {
  for (const char *known : preference.Words)
    if (word == known) return true;
  return false;
}

// A zoom as the command line gives it: 1 to the largest kept, 0 for auto; none when it is
// neither.
std::optional<int32_t> ParseZoom(const std::string &text) {
  // 0 can stand for auto because a typed "0" is refused below, so the two cannot be confused.
  if (text == "auto") return 0;
  char *end = nullptr;
  long zoom = std::strtol(text.c_str(), &end, 10);
  // A number too large for long comes back from strtol as the largest long, so the upper limit
  // refuses it as well.
  if (text.empty() || *end != '\0' || zoom < 1 || zoom > LargestZoomPreference) return std::nullopt;
  return int32_t(zoom);
}

// Checks the characters only and never converts them, so no id can overflow; the id is handed on
// as text.
bool IsGameId(const std::string &text) {
  return !text.empty() && text.size() <= 10 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// Adds the store's own message after a colon when it has one, and returns 1 for the caller to end
// with.
int Failed(SqliteStore &store, const std::string &what) {
  std::fprintf(stderr, "vnt store: %s%s%s\n", what.c_str(), store.LastError().empty() ? "" : ": ",
               store.LastError().c_str());
  return 1;
}

// A key as the player names it: a vk_ constant, a letter or a digit, a key code from 1 to
// 255, or none (0).
std::optional<int> KeyNamed(const std::string &word) {
  // 0 is a real answer here, the key "none"; an empty result means that the word names no key.
  if (word == "none") return 0;
  // A single digit is the key with that digit, not a key code: "5" gives 53, the character code of
  // '5'. Letters are raised to capitals, so "z" and "Z" both give 90.
  if (word.size() == 1 && std::isalnum((unsigned char)word[0]))
    return std::toupper((unsigned char)word[0]);
  // Stays at -1 when neither branch below finds a code, which the range check then refuses.
  double code = -1;
  if (word.rfind("vk_", 0) == 0) {
    // The constants can be looked up only after they are registered, and this command does not
    // otherwise need them.
    RegisterBuiltIns();
    RValue value;
    if (FindConstant(word, value)) code = value.Real;
  } else if (!word.empty() && word.size() <= 3 &&
             word.find_first_not_of("0123456789") == std::string::npos) {
    // At most three digits get here, so stoi can neither throw nor overflow; "999" is left to the
    // range check.
    code = std::stoi(word);
  }
  if (code < 0 || code >= vk::Count) return std::nullopt;
  return int(code);
}

// The name KeyNamed knows the key by, a vk_ constant where there is one.
std::string KeyWord(int key) {
  // Answered before the constants are searched, so that 0 always reads as the word KeyNamed takes
  // for it.
  if (key == 0) return "none";
  RegisterBuiltIns();
  std::string name = ConstantNameOf("vk_", key);
  if (!name.empty()) return name;
  if (std::isalnum(key)) return std::string(1, char(key));
  return std::to_string(key);
}

// Serves three forms: "show"; on or off, when there is no control; and one control's key. With a
// control given, `word` is only its name, and an empty `key` stands for "default".
int RunGamepad(SqliteStore &store, const std::string &word, std::optional<PadControl> control,
               std::optional<int> key) {
  if (word == "show") {
    GamepadMapping mapping = ReadGamepadMapping(store);
    std::printf("%s\n", mapping.Enabled ? "on" : "off");
    // Keys is indexed by the number of the control, so its order must stay that of PadControl.
    for (int i = 0; i < PadControlCount; ++i)
      std::printf("%s\t%s\n", PadControlName(PadControl(i)),
                  KeyWord(mapping.Keys[size_t(i)]).c_str());
    return 0;
  }
  if (!control) {
    // Only the switch is written; the keys chosen for single controls are left as they are.
    if (!store.Write(PreferencesKey, GamepadValue, StoreValue(int64_t(word == "on" ? 1 : 0))))
      return Failed(store, "cannot write");
    return 0;
  }
  std::string name = GamepadControlValue(*control);
  // "none" arrives as key 0 and is written as a value, while "default" removes the value, so that
  // no choice is kept for the control.
  bool done = key ? store.Write(PreferencesKey, name, StoreValue(int64_t(*key)))
                  : store.Delete(PreferencesKey, name);
  return done ? 0 : Failed(store, key ? "cannot write" : "cannot delete");
}

}  // namespace

// Works in two stages: the whole command line is checked first, ending with 2 on a mistake, and
// only then is the store opened and the command run. A mistyped command therefore never touches
// the store.
int RunStore(const CommandArguments &arguments) {
  CommandArguments words;
  std::string storeFile;
  // --store may stand before, between or after the other words, and the last one given counts.
  // Help ends the command at once, whatever else was typed.
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string &word = arguments[i];
    if (word == "--help" || word == "-h") {
      std::fputs(StoreUsage(), stdout);
      return 0;
    }
    if (word == "--store") {
      if (i + 1 >= arguments.size()) return BadCommandLine("--store needs a file");
      storeFile = arguments[++i];
    } else {
      words.push_back(word);
    }
  }
  if (words.empty()) return BadCommandLine("a command is missing");
  const std::string &command = words[0];
  size_t count = words.size() - 1;
  // These counts are what makes the later uses of words[1] to words[4] valid. For "set K N --real
  // 1.5" the count is 4, with the option in words[3] and its value in words[4].
  bool known = (command == "list" && count <= 1) || (command == "get" && count == 2) ||
               (command == "set" && count == 4) ||
               (command == "delete" && (count == 1 || count == 2)) ||
               (command == "secure-mode" && count == 1) ||
               (command == "zoom" && (count == 1 || count == 2)) ||
               (command == "gamepad" && (count == 1 || count == 2));
  const WordPreference *wordPreference = FindWordPreference(command);
  known = known || (wordPreference && count == 1);
  if (!known) return BadCommandLine("'" + command + "' with these arguments is not a command");
  if (command == "secure-mode" && words[1] != "on" && words[1] != "off" && words[1] != "show")
    return BadCommandLine("secure-mode takes on, off or show");
  // Empty means "show", 0 means auto, and anything else is the zoom to keep.
  std::optional<int32_t> newZoom;
  if (command == "zoom") {
    newZoom = ParseZoom(words[1]);
    if (!newZoom && words[1] != "show")
      return BadCommandLine("zoom takes a whole number from 1 to " +
                            std::to_string(LargestZoomPreference) + ", auto or show");
    if (count == 2 && !IsGameId(words[2]))
      return BadCommandLine("'" + words[2] + "' is not a game id");
  }
  if (wordPreference && words[1] != "show" && !IsWord(*wordPreference, words[1])) {
    std::string choices;
    // Each word brings its own comma, so the words a and b give "takes a, b, or show".
    for (const char *word : wordPreference->Words) choices += std::string(word) + ", ";
    return BadCommandLine(command + " takes " + choices + "or show");
  }
  // Both empty: show, on or off. Only the control set: back to its default. Both set: a new key
  // for the control.
  std::optional<PadControl> padControl;
  std::optional<int> padKey;
  if (command == "gamepad") {
    if (count == 1 && words[1] != "on" && words[1] != "off" && words[1] != "show")
      return BadCommandLine("gamepad takes show, on, off, or a control and a key");
    if (count == 2) {
      padControl = PadControlNamed(words[1]);
      if (!padControl) return BadCommandLine("'" + words[1] + "' is no control of a pad");
      padKey = KeyNamed(words[2]);
      // An empty padKey is let through only for the word "default"; RunGamepad relies on this when
      // it deletes the control's value.
      if (!padKey && words[2] != "default")
        return BadCommandLine("'" + words[2] + "' is no key, none or default");
    }
  }
  std::optional<StoreValue> newValue;
  if (command == "set") {
    newValue = ParseValue(words[3], words[4]);
    if (!newValue) return BadCommandLine("set takes --string S, --real R or --integer N");
  }

  // Without --store the user's own store is used; its location is empty when the environment gives
  // no folder to put it in.
  if (storeFile.empty()) storeFile = SystemFiles().StoreLocation();
  if (storeFile.empty()) {
    std::fprintf(stderr, "vnt store: no store: neither XDG_CONFIG_HOME nor HOME is set\n");
    return 1;
  }
  SqliteStore store(storeFile);
  // Checked once here, before any command reads or writes, so that an unusable store is reported
  // with its file name.
  if (!store.Check()) return Failed(store, "cannot use the store " + storeFile);

  if (command == "list") {
    std::string prefix = count == 1 ? words[1] : std::string();
    for (const StoreEntry &entry : store.Entries()) {
      if (!UnderKey(entry.Key, prefix)) continue;
      // Key and name are escaped like the value, to keep each entry on one line of four columns.
      std::printf("%s\t%s\t%s\t%s\n", EscapeDialogText(entry.Key).c_str(),
                  EscapeDialogText(entry.Name).c_str(), TypeName(entry.Value),
                  Show(entry.Value).c_str());
    }
    return 0;
  }
  if (command == "get") {
    std::optional<StoreValue> value = store.Read(words[1], words[2]);
    if (!value) {
      // Goes to standard error, so that standard output carries nothing but a value that was
      // found.
      std::fprintf(stderr, "vnt store: no value %s under %s\n", words[2].c_str(), words[1].c_str());
      return 1;
    }
    std::printf("%s\n", Show(*value).c_str());
    return 0;
  }
  if (command == "set") {
    if (!store.Write(words[1], words[2], *newValue)) return Failed(store, "cannot write");
    return 0;
  }
  // Unlike list, this takes the key exactly: values under its subkeys stay. Going through the
  // entries also shows whether there was anything to delete, which decides the exit status.
  if (command == "delete") {
    bool any = false;
    for (const StoreEntry &entry : store.Entries()) {
      if (entry.Key != words[1] || (count == 2 && entry.Name != words[2])) continue;
      // The first failure ends the command; values deleted before it are not put back.
      if (!store.Delete(entry.Key, entry.Name)) return Failed(store, "cannot delete");
      any = true;
    }
    if (!any) {
      std::fprintf(stderr, "vnt store: nothing to delete under %s\n", words[1].c_str());
      return 1;
    }
    return 0;
  }
  if (command == "zoom") {
    std::string game = count == 2 ? words[2] : std::string();
    if (!newZoom) {
      int32_t zoom = ReadZoomPreference(store, game);
      // A game with no zoom of its own (0) shows the one for every game: 0 for the game and 3 in
      // common prints 3, and 0 for both prints auto.
      if (zoom == 0 && !game.empty()) zoom = ReadZoomPreference(store);
      std::printf("%s\n", zoom == 0 ? "auto" : std::to_string(zoom).c_str());
      return 0;
    }
    if (!KeepZoomPreference(store, *newZoom, game)) return Failed(store, "cannot write");
    return 0;
  }
  if (wordPreference) {
    if (words[1] == "show") {
      std::printf("%s\n", ReadWordPreference(store, *wordPreference).c_str());
      return 0;
    }
    // The word was checked against the preference's list above, so it can be stored as typed.
    if (!store.Write(PreferencesKey, wordPreference->Name, StoreValue(words[1])))
      return Failed(store, "cannot write");
    return 0;
  }
  if (command == "gamepad") return RunGamepad(store, words[1], padControl, padKey);
  // secure-mode
  if (words[1] == "show") {
    std::printf("%s\n", SecureModePreference(store) ? "on" : "off");
    return 0;
  }
  // Kept as the integer 1 or 0, like the gamepad switch, not as the word typed.
  if (!store.Write(PreferencesKey, SecureModeValue, StoreValue(int64_t(words[1] == "on" ? 1 : 0))))
    return Failed(store, "cannot write");
  return 0;
}
