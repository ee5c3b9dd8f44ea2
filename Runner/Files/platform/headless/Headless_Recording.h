#pragma once

#include <QSize>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Window.h"
#include "platform/headless/Headless_Answers.h"
#include "platform/headless/Headless_Input.h"

// A recording of a run: everything that entered the game from outside, in the forms of the
// headless player's scripts, so that `vnt play --replay` plays the run again. One line
// each, after the first line "vantor-recording 1":
//   STEP EVENT ARGS or STEP@K EVENT ARGS   an input event, as in an input script (step 0:
//                                          during the game's start)
//   ok, yes, text STRING, ...               a dialog's answer, as in a dialog script
//   tick T                                  a reading of the tick count, in order
//   date Y M D H MIN S MS WEEKDAY           a reading of the local date and time, in order
//   joystick N READ X Y Z BUTTONS           joystick N (1 or 2) from its READ-th reading on;
//   joystick N READ none                    or missing
//   active READ 0|1                         whether the game window has the keys
//   size READ WIDTH HEIGHT                  the game window's client size
//   zoom READ N                             the player's zoom for the window (0: the
//                                           largest that fits)
//   fit READ 0|1|2                          the full-screen fit: off, integer, stretch-aspect
//   screen READ AW AH FW FH                 the screen's available area and the window's
//                                           frame, which the zoom that fits depends on
//   direct VK READ 0|1                      what keyboard_check_direct(VK) finds
//   playing SOUND READ 0|1                  whether the sound device plays the sound
//   end STEP                                the game ended after step STEP
// A value read again and again is written only when it changes: from the READ-th reading
// on (counted from 1 for each joystick, key and sound), it reads as written.

inline bool operator==(const JoystickState &a, const JoystickState &b) {
  return a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.Buttons == b.Buttons;
}

inline bool operator==(const ScreenRoom &a, const ScreenRoom &b) {
  return a.Available == b.Available && a.Frame == b.Frame;
}

// The readings of one value, kept as the readings at which it changed.
template <class Value>
class ReadingLog {
 public:
  // While recording: counts a reading of `value`; true when it is to be written (the
  // first reading, or a change), Reads() then being its number.
  bool Note(const Value &value) {
    ++reads_;
    if (current_ && *current_ == value) return false;
    current_ = value;
    return true;
  }
  int64_t Reads() const { return reads_; }

  // While replaying: the recorded changes, in order of their readings.
  void Add(int64_t read, Value value) { changes_.emplace_back(read, std::move(value)); }
  // The next reading as it was recorded; `fallback` before the first change.
  Value Next(const Value &fallback) {
    ++reads_;
    while (next_ < changes_.size() && changes_[next_].first <= reads_)
      current_ = changes_[next_++].second;
    return current_ ? *current_ : fallback;
  }

 private:
  int64_t reads_ = 0;
  std::optional<Value> current_;
  std::vector<std::pair<int64_t, Value>> changes_;
  size_t next_ = 0;
};

struct Recording {
  std::vector<InputEvent> Input;
  std::vector<DialogAnswer> Answers;
  std::vector<int64_t> Ticks;
  std::vector<LocalDateTime> Dates;
  std::map<int, ReadingLog<std::optional<JoystickState>>> Joysticks;
  ReadingLog<bool> Active;
  ReadingLog<QSize> Size;
  ReadingLog<int32_t> Zoom;
  ReadingLog<FullScreenFit> Fit;
  ReadingLog<ScreenRoom> Screen;
  std::map<int, ReadingLog<bool>> Direct;
  std::map<int, ReadingLog<bool>> Playing;
  std::optional<int64_t> EndStep;  // none when the recording was cut short
};

// Reads a recording; false with the line and what is wrong with it.
bool ParseRecording(const std::string &text, Recording &recording, ScriptError &error);

// The lines of a recording, as the recorder writes them.
namespace recording_line {
std::string Header();
std::string Tick(int64_t ticks);
std::string Date(const LocalDateTime &moment);
std::string Joystick(int joystick, int64_t read, const std::optional<JoystickState> &state);
std::string Active(int64_t read, bool active);
std::string Size(int64_t read, QSize size);
std::string Zoom(int64_t read, int32_t zoom);
std::string Fit(int64_t read, FullScreenFit fit);
std::string Screen(int64_t read, const ScreenRoom &room);
std::string Direct(int key, int64_t read, bool down);
std::string Playing(int sound, int64_t read, bool playing);
std::string End(int64_t step);
}  // namespace recording_line
