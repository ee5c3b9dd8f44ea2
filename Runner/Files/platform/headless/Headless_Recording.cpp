/*
 * Turns the text of a recording into a Recording, and builds the single lines such a text is made
 * of. ParseRecording walks the script lines, insists on the header first and hands each later line
 * to ParseRecordingLine, which sorts it by its first word into input events, readings or dialog
 * answers. ParseReading checks a reading's numbers before it stores them in the list or log for
 * that word. The functions in recording_line go the other way with the same words in the same
 * order, so a change to one side needs the same change on the other.
 */
#include "platform/headless/Headless_Recording.h"

#include <climits>
#include <cstdint>

namespace {

// A macro as well as a constant, because the error message in ParseRecording joins it to the
// string literals around it.
#define VANTOR_RECORDING_HEADER "vantor-recording 1"
constexpr const char *HeaderLine = VANTOR_RECORDING_HEADER;

// The words after the line's first, as whole numbers from `low` to `high`.
bool Numbers(const std::vector<std::string> &words, size_t count, int64_t low, int64_t high,
             std::vector<int64_t> &values) {
  // The count leaves out the leading word: with a count of 1, "tick 5" passes while "tick" and
  // "tick 5 6" are refused. After true, `values` holds exactly `count` numbers, so callers index
  // it without checking its size.
  if (words.size() != count + 1) return false;
  values.clear();
  for (size_t i = 1; i < words.size(); ++i) {
    int64_t value;
    if (!ParseScriptInteger(words[i], low, high, value)) return false;
    values.push_back(value);
  }
  return true;
}

// Returns false so that a caller can set the message and fail in one return statement.
bool Refuse(std::string &message, std::string why) {
  message = std::move(why);
  return false;
}

// Join("zoom", {12, 2}) gives "zoom 12 2", with no line break at the end.
std::string Join(const char *word, std::initializer_list<int64_t> values) {
  std::string line = word;
  for (int64_t value : values) line += " " + std::to_string(value);
  return line;
}

// The first word must be one of ReadingWords, since the last branch takes whatever is left as
// "end". The checks on `n` rely on || stopping at a failed Numbers, as `n` may then be too short
// to index.
bool ParseReading(const std::vector<std::string> &words, Recording &recording,
                  std::string &message) {
  const std::string &word = words[0];
  std::vector<int64_t> n;
  if (word == "tick") {
    if (!Numbers(words, 1, INT64_MIN, INT64_MAX, n)) return Refuse(message, "expected tick T");
    recording.Ticks.push_back(n[0]);
  } else if (word == "date") {
    // The int bounds keep the casts below from changing a value.
    if (!Numbers(words, 8, INT_MIN, INT_MAX, n))
      return Refuse(message, "expected date YEAR MONTH DAY HOUR MINUTE SECOND MILLISECOND WEEKDAY");
    recording.Dates.push_back(LocalDateTime{int(n[0]), int(n[1]), int(n[2]), int(n[3]), int(n[4]),
                                            int(n[5]), int(n[6]), int(n[7])});
  } else if (word == "joystick") {
    bool none = words.size() == 4 && words[3] == "none";
    // "joystick 1 40 none" loses its last word here, leaves two numbers to check, and stores an
    // empty state from reading 40 on.
    std::vector<std::string> numbers(words.begin(), none ? words.end() - 1 : words.end());
    if (!Numbers(numbers, none ? 2 : 6, 0, INT64_MAX, n) || n[0] < 1 || n[0] > 2 || n[1] < 1)
      return Refuse(message, "expected joystick N READ X Y Z BUTTONS or joystick N READ none");
    std::optional<JoystickState> state;
    if (!none) state = JoystickState{int(n[2]), int(n[3]), int(n[4]), int(n[5])};
    recording.Joysticks[int(n[0])].Add(n[1], state);
  } else if (word == "active") {
    if (!Numbers(words, 2, 0, INT64_MAX, n) || n[0] < 1 || n[1] > 1)
      return Refuse(message, "expected active READ 0|1");
    recording.Active.Add(n[0], n[1] != 0);
  } else if (word == "size") {
    // The reading number may exceed an int, so width and height need their own upper bound before
    // they are cast.
    if (!Numbers(words, 3, 0, INT64_MAX, n) || n[0] < 1 || n[1] > INT_MAX || n[2] > INT_MAX)
      return Refuse(message, "expected size READ WIDTH HEIGHT");
    recording.Size.Add(n[0], QSize(int(n[1]), int(n[2])));
  } else if (word == "zoom") {
    if (!Numbers(words, 2, 0, INT_MAX, n) || n[0] < 1)
      return Refuse(message, "expected zoom READ N");
    recording.Zoom.Add(n[0], int32_t(n[1]));
  } else if (word == "fit") {
    // The upper bound keeps the cast below from making a FullScreenFit beyond StretchAspect.
    if (!Numbers(words, 2, 0, INT_MAX, n) || n[0] < 1 ||
        n[1] > int64_t(FullScreenFit::StretchAspect))
      return Refuse(message, "expected fit READ 0|1|2");
    recording.Fit.Add(n[0], FullScreenFit(n[1]));
  } else if (word == "screen") {
    if (!Numbers(words, 5, 0, INT_MAX, n) || n[0] < 1)
      return Refuse(message,
                    "expected screen READ AVAILABLE_WIDTH AVAILABLE_HEIGHT "
                    "FRAME_WIDTH FRAME_HEIGHT");
    recording.Screen.Add(n[0],
                         ScreenRoom{QSize(int(n[1]), int(n[2])), QSize(int(n[3]), int(n[4]))});
  } else if (word == "direct" || word == "playing") {
    // The key or sound number comes first and may be 0; it picks the log in the map. The reading
    // number after it counts from 1.
    if (!Numbers(words, 3, 0, INT64_MAX, n) || n[0] > INT_MAX || n[1] < 1 || n[2] > 1)
      return Refuse(message,
                    "expected " + word + (word == "direct" ? " VK" : " SOUND") + " READ 0|1");
    auto &logs = word == "direct" ? recording.Direct : recording.Playing;
    logs[int(n[0])].Add(n[1], n[2] != 0);
  } else {
    if (!Numbers(words, 1, 0, INT64_MAX, n)) return Refuse(message, "expected end STEP");
    // One value is kept, so a later "end" line replaces an earlier one.
    recording.EndStep = n[0];
  }
  return true;
}

constexpr const char *ReadingWords[] = {"tick", "date",   "joystick", "active",  "size", "zoom",
                                        "fit",  "screen", "direct",   "playing", "end"};

// Input lines start with their step, readings with their word; the rest are answers.
bool ParseRecordingLine(const std::string &line, int number, Recording &recording,
                        std::string &message) {
  std::vector<std::string> words = SplitScriptWords(line);
  // ForEachScriptLine skips blank lines, so there is a first word with a first character to look
  // at.
  if (words[0][0] >= '0' && words[0][0] <= '9') {
    InputEvent event;
    event.Line = number;
    if (!ParseInputLine(line, 0, event, message)) return false;
    recording.Input.push_back(event);
    return true;
  }
  // The readings must be tried before the answers: the answer parser gets every line still left,
  // and its message is the one reported for an unknown word.
  for (const char *reading : ReadingWords)
    if (words[0] == reading) return ParseReading(words, recording, message);
  DialogAnswer answer;
  answer.Line = number;
  if (!ParseDialogAnswerLine(line, answer, message)) return false;
  recording.Answers.push_back(answer);
  return true;
}

}  // namespace

// Starts from an empty Recording. After a failure it may still hold the lines read before the bad
// one, so it is complete only when this returns true.
bool ParseRecording(const std::string &text, Recording &recording, ScriptError &error) {
  recording = Recording();
  bool headed = false;
  bool parsed = ForEachScriptLine(text, [&](int line, const std::string &content) {
    error.Line = line;
    if (headed) return ParseRecordingLine(content, line, recording, error.Message);
    // Compared word by word, so extra spaces or tabs do not matter. Blank lines and '#' lines may
    // stand before the header, as they do not get here.
    headed = SplitScriptWords(content) == SplitScriptWords(HeaderLine);
    if (!headed)
      error.Message = "not a recording: the first line is not '" VANTOR_RECORDING_HEADER "'";
    return headed;
  });
  // Without a line that holds something the callback does not run, which leaves `parsed` true and
  // `headed` false. A wrong first line has set its own message already.
  if (parsed && !headed) error.Message = "not a recording: the file is empty";
  return parsed && headed;
}

namespace recording_line {

std::string Header() {
  return HeaderLine;
}
std::string Tick(int64_t ticks) {
  return Join("tick", {ticks});
}
std::string Date(const LocalDateTime &m) {
  return Join("date",
              {m.Year, m.Month, m.Day, m.Hour, m.Minute, m.Second, m.Millisecond, m.Weekday});
}
std::string Joystick(int joystick, int64_t read, const std::optional<JoystickState> &state) {
  // Gives the four-word form, as in "joystick 1 40 none", by which ParseReading tells a missing
  // joystick from one with values.
  if (!state) return Join("joystick", {joystick, read}) + " none";
  return Join("joystick", {joystick, read, state->X, state->Y, state->Z, state->Buttons});
}
std::string Active(int64_t read, bool active) {
  return Join("active", {read, active ? 1 : 0});
}
std::string Size(int64_t read, QSize size) {
  return Join("size", {read, size.width(), size.height()});
}
std::string Zoom(int64_t read, int32_t zoom) {
  return Join("zoom", {read, zoom});
}
std::string Fit(int64_t read, FullScreenFit fit) {
  return Join("fit", {read, int64_t(fit)});
}
std::string Screen(int64_t read, const ScreenRoom &room) {
  return Join("screen", {read, room.Available.width(), room.Available.height(), room.Frame.width(),
                         room.Frame.height()});
}
std::string Direct(int key, int64_t read, bool down) {
  return Join("direct", {key, read, down ? 1 : 0});
}
std::string Playing(int sound, int64_t read, bool playing) {
  return Join("playing", {sound, read, playing ? 1 : 0});
}
std::string End(int64_t step) {
  return Join("end", {step});
}

}  // namespace recording_line
