#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Input_Gamepad.h"
#include "platform/Platform.h"
#include "platform/headless/Headless_Script.h"
#include "platform/headless/Headless_Window.h"

enum class InputEventKind {
  KeyDown,
  KeyUp,
  Char,
  MouseMove,
  MouseDown,
  MouseUp,
  Close,
  Joystick,
  Deactivate,
  Activate
};

// One line of an input script: `STEP EVENT ARGS`.
struct InputEvent {
  int Step = 1;  // delivered at the message point just before this step (counted from 1)
  // 0: as above. K: at the K-th message point of the loop pass that runs step Step (the
  // first is the one before the step; the later ones are made by the step's code, the
  // request carried out after it, and the end of the pass).
  int Point = 0;
  InputEventKind Kind = InputEventKind::Close;
  int Code = 0;  // key code, character code, or joystick number
  int X = 0, Y = 0, Z = 0;
  int Buttons = 0;
  MouseButton Button = MouseButton::Left;
  int Line = 0;
};

// Reads an input script: one event a line, `STEP EVENT ARGS` (STEP may be `STEP@K`, the
// K-th message point of that step's pass) with EVENT one of
// keydown VK, keyup VK, char CODE, mousemove X Y, mousedown BUTTON, mouseup BUTTON (left,
// right or middle), close, joystick N X Y Z BUTTONS, deactivate, activate (another window
// takes the keys, the game window gets them back). Keys are 1 to 255, characters 0 to
// 255, joysticks 1 or 2 with axes 0 to 65535 and buttons 0 to 15 (bits 1, 2, 4, 8).
// The events come back in file order; steps need not be in order.
bool ParseInputScript(const std::string &text, std::vector<InputEvent> &events, ScriptError &error);
// One such line; `firstStep` is the lowest step it may name (a recording starts at 0, the
// game's start).
bool ParseInputLine(const std::string &line, int firstStep, InputEvent &event,
                    std::string &message);
// The event as a line of that form.
std::string InputLine(const InputEvent &event);

// Hands the event to the runtime's handler for it; the kinds that go elsewhere (joystick,
// deactivate, activate) are ignored.
void DeliverInputEvent(IInputSink &sink, const InputEvent &event);

// Joysticks that exist only once the input script moves them.
class HeadlessJoystick : public IJoystick {
 public:
  std::optional<JoystickState> Sticks[2];

  bool Read(int joystick, JoystickState &state) override;
};

// Scripted input. Events are delivered by the message pump: each message point delivers
// every event whose step (and point) has come, once. The driver of the run announces the
// step that the next message points precede; until it announces step 1 only events of step
// 0 can be due, so message points during the game's start see no scripted input. Message
// points are counted from each announcement, and from the game's start (the sink set).
class HeadlessInput : public IInput {
 public:
  void SetSink(IInputSink *sink) override;
  // Follows the delivered key events, whether a game listens or not.
  bool KeyDownDirect(int key) override;
  // Orders the events by step, keeping the file's order within a step.
  void SetScript(std::vector<InputEvent> events);
  void SetNextStep(int step) {
    nextStep_ = step;
    point_ = 0;
  }
  void DeliverDue();
  // For a game that waits for a key: what is due, or else the events of the next step the
  // script has (that step's events come now, whatever the step); with the script used up,
  // a close request, as when the player closes the window.
  void DeliverAwaited();

  // Where the last mousemove put the mouse, in window pixels.
  int MouseX = 0;
  int MouseY = 0;
  // Receives the joystick lines.
  HeadlessJoystick *Joystick = nullptr;
  // Receives the deactivate and activate lines.
  HeadlessWindow *Window = nullptr;

  // A pad read at each message point after the script's events, whose keys come in as the
  // script's keys do; none by default. Its held keys repeat on `Clock`.
  IGamepad *Gamepad = nullptr;
  IClock *Clock = nullptr;
  void SetGamepadMapping(const GamepadMapping &mapping) { padKeys_.SetMapping(mapping); }

 private:
  void Deliver(const InputEvent &event);
  void PollGamepad();

  IInputSink *sink_ = nullptr;
  KeyEntry keys_;
  GamepadKeys padKeys_;
  // Per key: bit 0 pressed since the last direct query, bit 1 down now.
  uint8_t direct_[256] = {};
  std::vector<InputEvent> events_;
  size_t next_ = 0;
  int nextStep_ = 0;
  int point_ = 0;  // message points since the step was announced
};
