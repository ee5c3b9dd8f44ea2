#include "runtime/Event_Name.h"

#include "resources/Object_Class.h"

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
    case 8:
      return "<Backspace>";
    case 9:
      return "<Tab>";
    case 13:
      return "<Enter>";
    case 16:
      return "<Shift>";
    case 17:
      return "<Ctrl>";
    case 18:
      return "<Alt>";
    case 27:
      return "<Escape>";
    case 32:
      return "<Space>";
    case 33:
      return "<Page Up>";
    case 34:
      return "<Page Down>";
    case 35:
      return "<End>";
    case 36:
      return "<Home>";
    case 37:
      return "<Left>";
    case 38:
      return "<Up>";
    case 39:
      return "<Right>";
    case 40:
      return "<Down>";
    case 45:
      return "<Insert>";
    case 46:
      return "<Delete>";
    case 106:
      return "Keypad *";
    case 107:
      return "Keypad +";
    case 109:
      return "Keypad -";
    case 110:
      return "Keypad .";
    case 111:
      return "Keypad /";
  }
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    return std::string(1, char(key)) + "-key";
  if (key >= 96 && key <= 105) return "Keypad " + std::to_string(key - 96);
  if (key >= 112 && key <= 123) return "F" + std::to_string(key - 111);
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
  if (number >= 0 && number <= 7) return names[number];
  if (number >= 10 && number <= 17) return "User " + std::to_string(number - 10);
  return "<unknown>";
}
