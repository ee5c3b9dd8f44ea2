#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Platform_Keys.h"

// The input state filled by the window's handlers; bit 0 of a state = pressed since the
// last step, bit 1 = held now.
struct InputStateRecord {
  std::array<int32_t, vk::Count> Keys{};
  std::array<int32_t, 3> MouseButtons{};  // left, right, middle
  int32_t KeyboardKey = 0;
  int32_t KeyboardLastKey = 0;
  std::string KeyboardLastChar;
  std::string KeyboardString;
  int32_t MouseButton = 0;
  // The mouse in window pixels, as the window last reported it.
  int32_t MouseWindowX = 0, MouseWindowY = 0;
};
InputStateRecord &InputState();
// Every key and mouse-button state to 0 (after every dialog, and on entering a room).
void ClearInput();
// The keyboard and mouse variables to 0 and the empty text.
void ClearInputVariables();
// The mouse position in the room.
double MouseRoomX();
double MouseRoomY();

// The input handlers.
void KeyDown(int key);
void KeyUp(int key);
void KeyPress(uint8_t character);
void MouseMove(int x, int y);
void MouseDown(int button);  // 1 left, 2 right, 3 middle
void MouseUp(int button);
void CloseRequest();

struct JoystickState;
// The keypad key a joystick points to, laid out like the keypad: vk::Numpad0 + 1 down-left
// to + 9 up-right, + 5 centred.
int32_t JoystickDirectionKey(const JoystickState &stick);
// The key that joystick 1 stands for this step: a keypad digit by its direction, or a
// letter A to D for its highest button; 0 when centred, released or missing.
int32_t JoystickKey();
