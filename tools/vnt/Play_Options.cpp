/*
 * Turns the arguments of a play run into filled PlayOptions in two stages: the command line is
 * parsed and checked as a whole, then the script files it names are read. No file is opened until
 * the command line is accepted, so a bad option is reported ahead of a bad file. Parsing and
 * reading report failure as false plus an error text; PreparePlay alone prints that text and turns
 * it into an exit status.
 */
#include "Play_Options.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "Support_Stream.h"

namespace {

// Scripts of input and answers are small, and a recording grows by some tens of kilobytes
// a minute; a larger file is surely not one.
constexpr size_t MaxScriptFileSize = size_t(64) << 20;

// The parser passed in decides both the grammar and the type of the result, so all the script
// kinds share the reading and the error wording.
template <class Parsed>
bool ReadScript(const std::string &path, const char *what,
                bool (*parse)(const std::string &, Parsed &, ScriptError &), Parsed &parsed,
                std::string &error) {
  // An empty path means the option was not given: that is a success, and the result keeps its
  // default.
  if (path.empty()) return true;
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadRegularFile(path, MaxScriptFileSize, bytes, why)) {
    error = std::string("cannot read the ") + what + " file " + path + ": " + why;
    return false;
  }
  std::string text(bytes.begin(), bytes.end());
  ScriptError bad;
  if (parse(text, parsed, bad)) return true;
  // With a bad.Line of 3 in keys.txt this reads "keys.txt:3: " followed by the parser's message.
  error = path + ":" + std::to_string(bad.Line) + ": " + bad.Message;
  return false;
}

// A positive number of seconds, in decimal, with nothing around it.
bool ParseSeconds(const std::string &text, double &seconds) {
  // The fixed format takes no exponent, so "1e3" stops at the "e" and fails the test that the
  // whole text was used. "0.5" passes, while "inf" is parsed but refused as not finite, and "0" as
  // not positive.
  const char *end = text.data() + text.size();
  auto [stop, failure] = std::from_chars(text.data(), end, seconds, std::chars_format::fixed);
  return failure == std::errc() && stop == end && std::isfinite(seconds) && seconds > 0;
}

}  // namespace

const char *PlayUsage() {
  return "usage: vnt play [OPTIONS] GAME.vnt\n"
         "\n"
         "Plays a game without a window, on a virtual clock, so that every run with the same\n"
         "input is the same. Every dialog shown is written to standard output as KIND: TEXT.\n"
         "\n"
         "Options:\n"
         "  --steps N         stop after N steps (the game then ends as on an end request)\n"
         "  --seed S          add S to the random seed taken from the clock\n"
         "  --input FILE      input events, one a line: STEP EVENT ARGS (keydown VK, keyup VK,\n"
         "                    char CODE, mousemove X Y, mousedown|mouseup left|right|middle,\n"
         "                    close, joystick N X Y Z BUTTONS, deactivate, activate)\n"
         "  --dialogs FILE    dialog answers in order, one a line: ok, yes, no, abort, ignore,\n"
         "                    cancel, text STRING, color N, file PATH, menu N, name STRING\n"
         "  --replay FILE     play again a run the player recorded (VANTOR_RECORD=FILE):\n"
         "                    its input, dialog answers, clock and other readings\n"
         "  --frames DIR      write the picture of each step as DIR/frame-NNNNNN.png\n"
         "  --frame-every K   with --frames, only step 0 and every K-th step\n"
         "  --trace           write every event performed as event STEP ID OBJECT: EVENT\n"
         "  --store FILE      keep the game's stored values in FILE (default: in memory)\n"
         "  --realtime        wait as the game would, instead of only advancing the clock\n"
         "  --max-steps-time S  end the run (status 5) when loading or one step takes\n"
         "                    more than S seconds of real time\n"
         "\n"
         "In the files, blank lines and lines starting with # are skipped.\n"
         "A game in debug mode plays as in normal mode: there is no debug window.\n"
         "Exit status: 0 ended or steps ran out, 1 loading failed, 2 bad command line,\n"
         "3 bad input or dialog file, 4 ended through an error report, 5 a step took longer\n"
         "than --max-steps-time.\n";
}

bool ParsePlayCommandLine(const CommandArguments &arguments, PlayOptions &options,
                          std::string &error) {
  // Starts from the defaults, so nothing from an earlier use of the same object survives.
  options = PlayOptions();
  bool framesEveryGiven = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    // After "--" even a name starting with a dash is taken as the game file. Before it, a lone "-"
    // counts as an option and is refused as unknown.
    if (optionsEnded || argument.empty() || argument[0] != '-') {
      if (!options.Game.empty()) {
        error = "more than one game file: " + options.Game + " and " + argument;
        return false;
      }
      options.Game = argument;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Returns at once, so later arguments are not looked at and a missing game file is no error. A
    // mistake before --help is still reported first.
    if (argument == "--help" || argument == "-h") {
      options.Help = true;
      return true;
    }
    if (argument == "--trace") {
      options.Trace = true;
      continue;
    }
    if (argument == "--realtime") {
      options.RealTime = true;
      continue;
    }
    // Options that store their value as plain text are reduced to a pointer to their field; null
    // means the argument is numeric or unknown.
    std::string *text = argument == "--input"     ? &options.InputFile
                        : argument == "--dialogs" ? &options.DialogsFile
                        : argument == "--frames"  ? &options.FramesDir
                        : argument == "--store"   ? &options.StoreFile
                        : argument == "--replay"  ? &options.ReplayFile
                                                  : nullptr;
    bool numeric = argument == "--steps" || argument == "--seed" || argument == "--frame-every" ||
                   argument == "--max-steps-time";
    if (!text && !numeric) {
      error = "unknown option " + argument;
      return false;
    }
    // An empty value is refused because an empty string in these fields means that the option was
    // not given.
    if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
      error = argument + " needs a value";
      return false;
    }
    // The next argument is taken as the value even if it starts with a dash, which is what lets
    // "--seed -5" work. Advancing the index keeps the loop from reading it again as an option.
    const std::string &value = arguments[++i];
    if (text) {
      *text = value;
      continue;
    }
    // The bounds passed to ParseScriptInteger below lie within the range of int, so the casts that
    // follow lose nothing.
    int64_t number;
    if (argument == "--steps") {
      if (!ParseScriptInteger(value, 0, INT_MAX, number)) {
        error = "--steps needs a whole number from 0, not '" + value + "'";
        return false;
      }
      options.Steps = int(number);
    } else if (argument == "--seed") {
      if (!ParseScriptInteger(value, INT_MIN, INT_MAX, number)) {
        error = "--seed needs a whole number, not '" + value + "'";
        return false;
      }
      options.Seed = int(number);
    } else if (argument == "--max-steps-time") {
      double seconds;
      if (!ParseSeconds(value, seconds)) {
        error = "--max-steps-time needs a positive number of seconds, not '" + value + "'";
        return false;
      }
      options.MaxStepsTime = seconds;
    } else {
      if (!ParseScriptInteger(value, 1, INT_MAX, number)) {
        error = "--frame-every needs a whole number from 1, not '" + value + "'";
        return false;
      }
      options.FrameEvery = int(number);
      // FrameEvery is 1 by default and also after "--frame-every 1", so a separate flag has to
      // remember that the option was given.
      framesEveryGiven = true;
    }
  }
  if (options.Game.empty()) {
    error = "no game file given";
    return false;
  }
  // Checked after the loop, so --frame-every may come before or after --frames.
  if (framesEveryGiven && options.FramesDir.empty()) {
    error = "--frame-every needs --frames";
    return false;
  }
  // A recording holds the run's input, answers and seed itself.
  if (!options.ReplayFile.empty()) {
    // Searches the arguments instead of the parsed options, since a Seed of 0 looks the same
    // whether it was given or not: "--replay run.rec --seed 0" is refused too.
    for (const char *option : {"--input", "--dialogs", "--seed"}) {
      if (std::find(arguments.begin(), arguments.end(), option) == arguments.end()) continue;
      error = std::string("--replay cannot go with ") + option;
      return false;
    }
  }
  return true;
}

bool ReadPlayScripts(PlayOptions &options, std::string &error) {
  // Stops at the first file that fails, so one error is reported per run and the input file is
  // tried before the dialogs file.
  if (!ReadScript(options.InputFile, "input", ParseInputScript, options.Input, error) ||
      !ReadScript(options.DialogsFile, "dialogs", ParseDialogAnswers, options.Answers, error))
    return false;
  if (options.ReplayFile.empty()) return true;
  // Parsed into a local first, so options.Replay stays without a value unless the whole recording
  // was read.
  Recording recording;
  if (!ReadScript(options.ReplayFile, "recording", ParseRecording, recording, error)) return false;
  options.Replay = std::move(recording);
  return true;
}

int PreparePlay(const CommandArguments &arguments, PlayOptions &options) {
  std::string error;
  if (!ParsePlayCommandLine(arguments, options, error)) {
    // Usage after a mistake goes to standard error, but to standard output when asked for with
    // --help, where it can be piped.
    std::fprintf(stderr, "vnt play: %s\n%s", error.c_str(), PlayUsage());
    return 2;
  }
  if (options.Help) {
    std::fputs(PlayUsage(), stdout);
    return 0;
  }
  if (!ReadPlayScripts(options, error)) {
    std::fprintf(stderr, "vnt play: %s\n", error.c_str());
    return 3;
  }
  // Cannot be confused with the exit statuses 0, 2 and 3 returned above.
  return -1;
}
