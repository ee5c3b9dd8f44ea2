/*
 * Turns the kind and number of an event into readable text. EventName chooses by kind and passes
 * the number on to the helper that understands it; numbers without a name give a placeholder text
 * instead of an error. Nothing is stored between calls.
 */
#include "runtime/Event_Name.h"

#include "platform/Platform_Keys.h"
#include "resources/Object_Class.h"

// What `number` means depends on the kind: an alarm, the partner's object index, a key, a mouse
// button or one of the other events. Creation, destroy, step and draw ignore it, so step events
// with different numbers read the same.
std::string EventName(const CObjectList &objects, int kind, int number) {
  switch (kind) {
    case ev_create:
      return "Creation Event";
    case ev_destroy:
      return "Destroy Event";
    case ev_alarm:
      return "Alarm Event for alarm " + std::to_string(number);
    case ev_step:
      return "Step Event";
    case ev_collision:
      return "Collision Event with " + objects.Name(number);
    case ev_keyboard:
      return "Keyboard Event for " + KeyName(number);
    case ev_mouse:
      return "Mouse Event for " + MouseButtonName(number);
    case ev_other:
      return "Other Event for " + OtherEventName(number);
    case ev_draw:
      return "Draw Event";
    default:
      return "<Unknown Event>";
  }
}

std::string KeyName(int key) {
  switch (key) {
    case 0:
      return "<no key>";
    case 1:
      return "<any key>";
    case vk::Backspace:
      return "<Backspace>";
    case vk::Tab:
      return "<Tab>";
    case vk::Enter:
      return "<Enter>";
    case vk::Shift:
      return "<Shift>";
    case vk::Control:
      return "<Ctrl>";
    case vk::Alt:
      return "<Alt>";
    case vk::Escape:
      return "<Escape>";
    case vk::Space:
      return "<Space>";
    case vk::PageUp:
      return "<Page Up>";
    case vk::PageDown:
      return "<Page Down>";
    case vk::End:
      return "<End>";
    case vk::Home:
      return "<Home>";
    case vk::Left:
      return "<Left>";
    case vk::Up:
      return "<Up>";
    case vk::Right:
      return "<Right>";
    case vk::Down:
      return "<Down>";
    case vk::Insert:
      return "<Insert>";
    case vk::Delete:
      return "<Delete>";
    case vk::Multiply:
      return "Keypad *";
    case vk::Add:
      return "Keypad +";
    case vk::Subtract:
      return "Keypad -";
    case vk::Decimal:
      return "Keypad .";
    case vk::Divide:
      return "Keypad /";
  }
  // These key codes equal the character codes of digits and capital letters, so the code itself is
  // printed: 65 gives "A-key".
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    return std::string(1, char(key)) + "-key";
  if (key >= vk::Numpad0 && key <= vk::Numpad0 + 9)
    return "Keypad " + std::to_string(key - vk::Numpad0);
  // The offset from F1 starts at 0, hence the + 1: F1 + 4 gives "F5". Keys above F12 fall through
  // to the unknown text.
  if (key >= vk::F1 && key <= vk::F12) return "F" + std::to_string(key - vk::F1 + 1);
  return "<unknown>";
}

std::string MouseButtonName(int number) {
  switch (number) {
    case 0:
      return "Left Button";
    case 1:
      return "Right Button";
    case 2:
      return "Middle Button";
    case 3:
      return "No Button";
    default:
      return "<unknown>";
  }
}

std::string OtherEventName(int number) {
  static const char *const names[] = {"Outside",    "Boundary", "Game Start",    "Game End",
                                      "Room Start", "Room End", "No more Lives", "Animation End"};
  // The limit must match the last index of `names`. 8 and 9 are unknown, and 10 to 17 count from
  // zero again, so 12 gives "User 2".
  if (number >= 0 && number <= 7) return names[number];
  if (number >= 10 && number <= 17) return "User " + std::to_string(number - 10);
  return "<unknown>";
}
