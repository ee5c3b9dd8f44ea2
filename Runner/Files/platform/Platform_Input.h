#pragma once

#include <cstdint>

enum class MouseButton { Left = 1, Right = 2, Middle = 3 };

// The runtime's input handlers. The platform calls them at message points only (never in
// the middle of a step unless game code processes messages), in the order things happened.
class IInputSink {
 public:
  virtual ~IInputSink() = default;
  virtual void KeyDown(int key) = 0;  // a virtual-key code (Platform_Keys.h); repeats while held
  virtual void KeyUp(int key) = 0;
  virtual void KeyPress(uint8_t character) = 0;  // one typed character, a Latin-1 byte
  virtual void MouseMove(int x, int y) = 0;      // window pixels, (0, 0) at the top left
  virtual void MouseDown(MouseButton button) = 0;
  virtual void MouseUp(MouseButton button) = 0;
  virtual void CloseRequest() = 0;  // the player asked to close the game window
};

// Where input comes from. The runtime registers its sink when the game starts.
class IInput {
 public:
  virtual ~IInput() = default;
  // Null stops delivery; events that arrive meanwhile are dropped.
  virtual void SetSink(IInputSink *sink) = 0;
  // Whether the key (1 to 255) is down now or was pressed since the last query of it,
  // whichever window has the focus.
  virtual bool KeyDownDirect(int key) = 0;
};

// One joystick reading: axes 0 to 65535 (32767 centred), buttons 1 to 4 as bits 1, 2, 4, 8.
struct JoystickState {
  int X = 32767;
  int Y = 32767;
  int Z = 32767;
  int Buttons = 0;
};

class IJoystick {
 public:
  virtual ~IJoystick() = default;
  // Joystick 1 or 2; false when it is missing or cannot be read.
  virtual bool Read(int joystick, JoystickState &state) = 0;
};
