/*
 * Checks the readable name made from an event's kind and number against a table of expected texts.
 * For a collision the number is an object index looked up in the list passed in, while other rows
 * turn it into a key, button or alarm. Numbers and kinds without a name must still give a fixed
 * text, such as <unknown>.
 */
#include <gtest/gtest.h>

#include "resources/Object_Class.h"
#include "runtime/Event_Name.h"

namespace {

TEST(EventName, NamesEveryKindAndNumber) {
  CObjectList objects;
  // Index 2 alone is filled, so the collision row with number 1 asks for an object that was never
  // set.
  objects.Set(2, "obj_wall", std::make_unique<CObject>());
  struct Case {
    int Kind, Number;
    const char *Name;
  } cases[] = {
      {0, 0, "Creation Event"},
      {1, 0, "Destroy Event"},
      {2, 7, "Alarm Event for alarm 7"},
      {3, 0, "Step Event"},
      {4, 2, "Collision Event with obj_wall"},
      {4, 1, "Collision Event with <undefined>"},
      {5, 0, "Keyboard Event for <no key>"},
      {5, 1, "Keyboard Event for <any key>"},
      {5, 13, "Keyboard Event for <Enter>"},
      {5, 34, "Keyboard Event for <Page Down>"},
      {5, 53, "Keyboard Event for 5-key"},
      {5, 65, "Keyboard Event for A-key"},
      {5, 97, "Keyboard Event for Keypad 1"},  // not the letter a: only capitals are keys
      {5, 108, "Keyboard Event for <unknown>"},
      {5, 109, "Keyboard Event for Keypad -"},
      {5, 112, "Keyboard Event for F1"},
      {5, 123, "Keyboard Event for F12"},
      {5, 124, "Keyboard Event for <unknown>"},
      {6, 3, "Mouse Event for No Button"},
      {6, 4, "Mouse Event for <unknown>"},
      {7, 6, "Other Event for No more Lives"},
      {7, 9, "Other Event for <unknown>"},
      {7, 12, "Other Event for User 2"},
      {8, 0, "Draw Event"},
      {9, 0, "<Unknown Event>"},
      {-1, 0, "<Unknown Event>"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(EventName(objects, c.Kind, c.Number), c.Name) << c.Kind << " " << c.Number;
}

}  // namespace
