/*
 * Gathers what the window's handlers report into one shared record. A press sets both bits of a
 * key or button state; a release takes away the held bit alone, leaving the pressed bit until
 * other code clears it. The joystick bypasses the record: JoystickKey reads the device and returns
 * a key.
 */
#include "runtime/Run_Input.h"

#include "graphics/Graphics_Main.h"
#include "platform/Platform.h"
#include "platform/Platform_Keys.h"

InputStateRecord &InputState() {
  static InputStateRecord input;
  return input;
}

void ClearInput() {
  // The last key, the held key and the typed text stay; ClearInputVariables resets those.
  InputState().Keys.fill(0);
  InputState().MouseButtons.fill(0);
}

void ClearInputVariables() {
  InputStateRecord &input = InputState();
  input.KeyboardLastKey = 0;
  input.KeyboardKey = 0;
  input.MouseButton = 0;
  input.KeyboardLastChar.clear();
  input.KeyboardString.clear();
}

double MouseRoomX() {
  int32_t x, y;
  // Mapped on each call, so a view that scrolls moves the room position under a resting mouse.
  WindowToRoom(InputState().MouseWindowX, InputState().MouseWindowY, x, y);
  return x;
}
double MouseRoomY() {
  int32_t x, y;
  WindowToRoom(InputState().MouseWindowX, InputState().MouseWindowY, x, y);
  return y;
}

void KeyDown(int key) {
  InputStateRecord &input = InputState();
  input.KeyboardLastKey = key;
  input.KeyboardKey = key;
  if (key >= 0 && key < vk::Count) input.Keys[size_t(key)] = 3;
}

void KeyUp(int key) {
  InputStateRecord &input = InputState();
  // Only the latest key clears it: press A, then B, and releasing A leaves B.
  if (key == input.KeyboardKey) input.KeyboardKey = 0;
  // The pressed bit stays, so a key pressed and released between two steps is seen once.
  if (key >= 0 && key < vk::Count) input.Keys[size_t(key)] &= ~2;
}

void KeyPress(uint8_t character) {
  InputStateRecord &input = InputState();
  input.KeyboardLastChar = std::string(1, char(character));
  std::string &typed = input.KeyboardString;
  // Trimmed before the new character is added, so the text can reach 81.
  if (typed.size() > 80) typed.erase(0, typed.size() - 80);
  // 8 is backspace; other control characters below 32 reach KeyboardLastChar alone.
  if (character == 8) {
    if (!typed.empty()) typed.pop_back();
  } else if (character >= 32) {
    typed += char(character);
  }
}

void MouseMove(int x, int y) {
  InputState().MouseWindowX = x;
  InputState().MouseWindowY = y;
}

void MouseDown(int button) {
  if (button < 1 || button > 3) return;
  InputState().MouseButton = button;
  InputState().MouseButtons[size_t(button - 1)] = 3;
}

void MouseUp(int button) {
  if (button < 1 || button > 3) return;
  InputState().MouseButton = 0;
  InputState().MouseButtons[size_t(button - 1)] &= ~2;
}

void CloseRequest() {
  // Pressed but not held, so no release has to follow.
  InputState().Keys[vk::Escape] = 1;
  InputState().KeyboardLastKey = vk::Escape;
}

int32_t JoystickDirectionKey(const JoystickState &stick) {
  // Small Y is up: X 50000 with Y 10000 gives 6 + 3 = 9, up-right.
  int row = stick.Y < 20000 ? 6 : stick.Y <= 44000 ? 3 : 0;
  int column = stick.X < 20000 ? 1 : stick.X <= 44000 ? 2 : 3;
  return vk::Numpad0 + row + column;
}

int32_t JoystickKey() {
  IJoystick *joystick = CurrentPlatform().Joystick;
  JoystickState stick;
  if (!joystick || !joystick->Read(1, stick)) return 0;
  int32_t direction = JoystickDirectionKey(stick);
  int32_t key = direction == vk::Numpad0 + 5 ? 0 : direction;
  // A button replaces the direction, and later ones win: buttons 1 and 3 together give C.
  for (int button = 1; button <= 4; ++button)
    if (stick.Buttons & (1 << (button - 1))) key = vk::A - 1 + button;
  return key;
}
