/*
 * Reads and writes input-script lines and plays the events into a running game. A parsed script is
 * sorted by step and walked once with a cursor; each message point calls DeliverDue, which hands
 * over what has come due and then polls the pad. Deliver updates the simulated mouse, direct key
 * state, joysticks and window, and passes the events meant for the game to its sink. Keyboard and
 * pad keys share one KeyEntry. The driver must announce steps through SetNextStep, since due
 * events are judged by that step and the points counted since.
 */
#include "platform/headless/Headless_Input.h"

#include <algorithm>
#include <climits>

namespace {

struct EventSyntax {
  const char *Name;
  InputEventKind Kind;
  size_t Arguments;
  const char *Usage;
};

// ParseInputLine and InputLine both use this table, so a line written by one can be read by the
// other. The argument count is checked against the row before any argument is read, which is what
// lets the switch there index args freely.
constexpr EventSyntax EventWords[] = {
    {"keydown", InputEventKind::KeyDown, 1, "keydown VK"},
    {"keyup", InputEventKind::KeyUp, 1, "keyup VK"},
    {"char", InputEventKind::Char, 1, "char CODE"},
    {"mousemove", InputEventKind::MouseMove, 2, "mousemove X Y"},
    {"mousedown", InputEventKind::MouseDown, 1, "mousedown left|right|middle"},
    {"mouseup", InputEventKind::MouseUp, 1, "mouseup left|right|middle"},
    {"close", InputEventKind::Close, 0, "close"},
    {"joystick", InputEventKind::Joystick, 5, "joystick N X Y Z BUTTONS"},
    {"deactivate", InputEventKind::Deactivate, 0, "deactivate"},
    {"activate", InputEventKind::Activate, 0, "activate"},
};

// The callers' bounds all lie within int, so the cast to out keeps the value. On failure out is
// left as it was and message names the range.
bool ParseNumber(const std::string &word, int64_t low, int64_t high, const char *what, int &out,
                 std::string &message) {
  int64_t value;
  if (!ParseScriptInteger(word, low, high, value)) {
    message = std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
              std::to_string(high) + ", not '" + word + "'";
    return false;
  }
  out = int(value);
  return true;
}

bool ParseButton(const std::string &word, MouseButton &button, std::string &message) {
  if (word == "left") {
    button = MouseButton::Left;
  } else if (word == "right") {
    button = MouseButton::Right;
  } else if (word == "middle") {
    button = MouseButton::Middle;
  } else {
    message = "mouse button must be left, right or middle, not '" + word + "'";
    return false;
  }
  return true;
}

const char *ButtonName(MouseButton button) {
  return button == MouseButton::Left ? "left" : button == MouseButton::Right ? "right" : "middle";
}

// STEP, or STEP@K for the K-th message point of the step's pass.
bool ParseStep(const std::string &word, int firstStep, InputEvent &event, std::string &message) {
  // "12@3" gives step 12 and point 3. Without an '@', at is npos, substr returns the whole word
  // and Point keeps the value the caller gave it.
  size_t at = word.find('@');
  if (!ParseNumber(word.substr(0, at), firstStep, INT_MAX, "step", event.Step, message))
    return false;
  return at == std::string::npos ||
         ParseNumber(word.substr(at + 1), 1, INT_MAX, "message point", event.Point, message);
}

bool ParseScriptEventLine(const std::string &line, InputEvent &event, std::string &message) {
  return ParseInputLine(line, 1, event, message);
}

}  // namespace

bool ParseInputLine(const std::string &line, int firstStep, InputEvent &event,
                    std::string &message) {
  std::vector<std::string> words = SplitScriptWords(line);
  if (words.size() < 2) {
    message = "expected STEP EVENT ARGS";
    return false;
  }
  if (!ParseStep(words[0], firstStep, event, message)) return false;
  const EventSyntax *syntax = nullptr;
  for (const EventSyntax &candidate : EventWords)
    if (words[1] == candidate.Name) syntax = &candidate;
  if (!syntax) {
    message = "unknown event '" + words[1] + "'";
    return false;
  }
  // At least two words are certain here, so the unsigned subtraction cannot wrap.
  if (words.size() - 2 != syntax->Arguments) {
    message = std::string("expected STEP ") + syntax->Usage;
    return false;
  }
  event.Kind = syntax->Kind;
  const std::string *args = words.data() + 2;
  switch (syntax->Kind) {
    case InputEventKind::KeyDown:
    case InputEventKind::KeyUp:
      // The range matters beyond the message: Deliver uses the code as an index into the 256
      // entries of direct_.
      return ParseNumber(args[0], 1, 255, "key", event.Code, message);
    case InputEventKind::Char:
      return ParseNumber(args[0], 0, 255, "character", event.Code, message);
    case InputEventKind::MouseMove:
      return ParseNumber(args[0], INT_MIN, INT_MAX, "x", event.X, message) &&
             ParseNumber(args[1], INT_MIN, INT_MAX, "y", event.Y, message);
    case InputEventKind::MouseDown:
    case InputEventKind::MouseUp:
      return ParseButton(args[0], event.Button, message);
    case InputEventKind::Close:
    case InputEventKind::Deactivate:
    case InputEventKind::Activate:
      return true;
    case InputEventKind::Joystick:
      // Joystick numbers 1 and 2 become indexes 0 and 1 of Sticks in Deliver, so this range guards
      // that array.
      return ParseNumber(args[0], 1, 2, "joystick", event.Code, message) &&
             ParseNumber(args[1], 0, 65535, "x", event.X, message) &&
             ParseNumber(args[2], 0, 65535, "y", event.Y, message) &&
             ParseNumber(args[3], 0, 65535, "z", event.Z, message) &&
             ParseNumber(args[4], 0, 15, "buttons", event.Buttons, message);
  }
  return false;
}

std::string InputLine(const InputEvent &event) {
  std::string line = std::to_string(event.Step);
  // Point 0 is left out, which reads back as the default: step 12 with point 0 writes "12", with
  // point 3 "12@3".
  if (event.Point > 0) line += "@" + std::to_string(event.Point);
  for (const EventSyntax &syntax : EventWords)
    if (syntax.Kind == event.Kind) line += std::string(" ") + syntax.Name;
  auto add = [&line](int value) { line += " " + std::to_string(value); };
  switch (event.Kind) {
    case InputEventKind::KeyDown:
    case InputEventKind::KeyUp:
    case InputEventKind::Char:
      add(event.Code);
      break;
    case InputEventKind::MouseMove:
      add(event.X);
      add(event.Y);
      break;
    case InputEventKind::MouseDown:
    case InputEventKind::MouseUp:
      line += std::string(" ") + ButtonName(event.Button);
      break;
    case InputEventKind::Joystick:
      for (int value : {event.Code, event.X, event.Y, event.Z, event.Buttons}) add(value);
      break;
    case InputEventKind::Close:
    case InputEventKind::Deactivate:
    case InputEventKind::Activate:
      break;
  }
  return line;
}

bool ParseInputScript(const std::string &text, std::vector<InputEvent> &events,
                      ScriptError &error) {
  return ParseScriptLines(text, events, error, ParseScriptEventLine);
}

bool HeadlessJoystick::Read(int joystick, JoystickState &state) {
  // A stick without a value has not been moved by the script yet and reads as absent.
  if (joystick < 1 || joystick > 2 || !Sticks[joystick - 1]) return false;
  state = *Sticks[joystick - 1];
  return true;
}

void HeadlessInput::SetSink(IInputSink *sink) {
  sink_ = sink;
  // A game that starts (or restarts) counts its message points afresh, as the recorder of
  // the player's input does.
  if (sink) point_ = 0;
}

void HeadlessInput::SetScript(std::vector<InputEvent> events) {
  // Within a step the file's order holds: a restart during the step counts its message
  // points afresh.
  std::stable_sort(events.begin(), events.end(),
                   [](const InputEvent &a, const InputEvent &b) { return a.Step < b.Step; });
  events_ = std::move(events);
  next_ = 0;
}

void HeadlessInput::DeliverDue() {
  // Before the game starts (loading), the points are not yet counted.
  if (!sink_ && nextStep_ == 0) return;
  // Counted before the comparison, so the first message point after an announcement is 1. With
  // step 5 announced, "5" and "5@1" arrive at the first call and "5@2" at the second.
  ++point_;
  // Events of earlier steps are overdue and come whatever their point. The loop stops at the first
  // event not yet due, so within a step a late point also holds back the lines after it. The
  // cursor moves on before Deliver runs, so a call made from inside it does not repeat the event.
  while (next_ < events_.size() &&
         (events_[next_].Step < nextStep_ ||
          (events_[next_].Step == nextStep_ && events_[next_].Point <= point_)))
    Deliver(events_[next_++]);
  PollGamepad();
}

void HeadlessInput::PollGamepad() {
  if (!Gamepad) return;
  GamepadState state;
  // An inactive window counts as a disconnected pad, and the pad is not even read then. With no
  // Window set, the game is taken to be active.
  bool connected = (!Window || Window->Active) && Gamepad->Read(state);
  padKeys_.Update(connected ? &state : nullptr, Clock ? Clock->TickCount() : 0, keys_, sink_);
}

void HeadlessInput::DeliverAwaited() {
  // A moved cursor is how this method learns that DeliverDue handed something over; then the
  // waiting game has had its input and nothing is brought forward.
  size_t before = next_;
  DeliverDue();
  if (next_ != before) return;
  if (next_ == events_.size()) {
    // With step 5 announced and the next event at step 9, all events of step 9 come now, their
    // points ignored. If the next event belongs to step 5 but to a later point, nothing is brought
    // forward: repeated calls raise the point count until it is due.
    if (sink_) sink_->CloseRequest();
  } else if (events_[next_].Step > nextStep_) {
    // The waiting game holds up the steps; the script goes on without them.
    int step = events_[next_].Step;
    while (next_ < events_.size() && events_[next_].Step == step) Deliver(events_[next_++]);
    PollGamepad();
  }
}

bool HeadlessInput::KeyDownDirect(int key) {
  if (key < 1 || key > 255) return false;
  // A key pressed and released between two queries goes from 3 to 1, so the first query still
  // reports it. The query then keeps only bit 1, and the next one reports the key up; a key still
  // held stays at 2 and goes on reading as down.
  bool down = direct_[key] != 0 || keys_.Holds(KeyEntry::Source::Pad, key);
  direct_[key] &= 2;
  return down;
}

void HeadlessInput::Deliver(const InputEvent &event) {
  // The machine's own state follows the script even when no game listens.
  if (event.Kind == InputEventKind::MouseMove) {
    MouseX = event.X;
    MouseY = event.Y;
  }
  if (event.Kind == InputEventKind::KeyDown) direct_[event.Code] = 3;
  // Keeps only the pressed-since-query bit, so a short tap is not lost to KeyDownDirect.
  if (event.Kind == InputEventKind::KeyUp) direct_[event.Code] &= 1;
  if (event.Kind == InputEventKind::Joystick) {
    if (Joystick)
      Joystick->Sticks[event.Code - 1] = JoystickState{event.X, event.Y, event.Z, event.Buttons};
    return;
  }
  if (event.Kind == InputEventKind::Deactivate || event.Kind == InputEventKind::Activate) {
    if (Window) Window->Active = event.Kind == InputEventKind::Activate;
    return;
  }
  // Everything above is machine state and has been applied by now; from here on a listening game
  // is needed.
  if (!sink_) return;
  // Keys go through the one entry the pad shares, so that neither lets go of a key the
  // other still holds.
  if (event.Kind == InputEventKind::KeyDown)
    keys_.Down(sink_, KeyEntry::Source::Keyboard, event.Code);
  else if (event.Kind == InputEventKind::KeyUp)
    keys_.Up(sink_, KeyEntry::Source::Keyboard, event.Code);
  else
    DeliverInputEvent(*sink_, event);
}

// Calls the sink directly, without the KeyEntry that Deliver uses for keys, so key events passed
// here are not merged with keys held on the pad.
void DeliverInputEvent(IInputSink &sink, const InputEvent &event) {
  switch (event.Kind) {
    case InputEventKind::KeyDown:
      sink.KeyDown(event.Code);
      break;
    case InputEventKind::KeyUp:
      sink.KeyUp(event.Code);
      break;
    case InputEventKind::Char:
      sink.KeyPress(uint8_t(event.Code));
      break;
    case InputEventKind::MouseMove:
      sink.MouseMove(event.X, event.Y);
      break;
    case InputEventKind::MouseDown:
      sink.MouseDown(event.Button);
      break;
    case InputEventKind::MouseUp:
      sink.MouseUp(event.Button);
      break;
    case InputEventKind::Close:
      sink.CloseRequest();
      break;
    case InputEventKind::Joystick:
    case InputEventKind::Deactivate:
    case InputEventKind::Activate:
      break;
  }
}
