/*
 * Feeds made-up Qt events to QtInput and compares the calls its sink receives, which InputRecorder
 * keeps in order as strings such as "down 69". The sink must be set before the events, and the
 * recorder must outlive its use as sink. The last test takes another route: it sends key events
 * through QApplication to an unrelated widget and polls KeyDownDirect, with no sink at all. One
 * small test covers the conversion of dialog text to a QString.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "InputRecorder.h"
#include "platform/Platform_Keys.h"
#include "platform/qt/Qt_Input.h"
#include "platform/qt/Qt_Platform.h"

namespace {

TEST(QtInput, KeysBecomeVirtualKeysAndCharacters) {
  struct Case {
    int QtKey;
    bool Keypad;
    int Virtual;
  };
  // The keypad flag separates keys that share one Qt code: Key_7 gives '7' without it and Numpad0
  // + 7 with it. A shifted symbol goes back to the key that carries it, so '!' gives '1' and '+'
  // off the keypad gives Equals. A key with no counterpart gives 0.
  const Case cases[] = {
      {Qt::Key_Left, false, vk::Left},   {Qt::Key_F1, false, vk::F1},
      {Qt::Key_F12, false, vk::F12},     {Qt::Key_Q, false, 'Q'},
      {Qt::Key_7, false, '7'},           {Qt::Key_7, true, vk::Numpad0 + 7},
      {Qt::Key_Exclam, false, '1'},      {Qt::Key_Plus, true, vk::Add},
      {Qt::Key_Plus, false, vk::Equals}, {Qt::Key_Return, false, vk::Enter},
      {Qt::Key_Enter, true, vk::Enter},  {Qt::Key_Escape, false, vk::Escape},
      {Qt::Key_Left, true, vk::Left},    {Qt::Key_VolumeUp, false, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(VirtualKeyFromQt(c.QtKey, c.Keypad), c.Virtual) << std::hex << c.QtKey;

  QtInput input;
  InputRecorder sink;
  input.SetSink(&sink);
  // Key_E is 69 and U+00C9 is 201, so this one press must give "down 69" and then "char 201", the
  // key before its character.
  input.KeyPressEvent(
      QKeyEvent(QEvent::KeyPress, Qt::Key_E, Qt::ShiftModifier, QString(QChar(0xC9))));
  // A held key repeats its press; the release half of a repeat is not a release.
  input.KeyReleaseEvent(QKeyEvent(QEvent::KeyRelease, Qt::Key_E, Qt::ShiftModifier, "", true));
  // With no text in the event, the repeated press reports the key alone, which is why the second
  // "down 69" has no "char" after it.
  input.KeyPressEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_E, Qt::ShiftModifier, "", true));
  input.KeyReleaseEvent(QKeyEvent(QEvent::KeyRelease, Qt::Key_E, Qt::NoModifier));
  // A character beyond Latin-1 has no byte to give; its key still counts.
  input.KeyPressEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "\u20AC"));
  // Backspace carries the text "\b", so it gives both a key and a character, each with code 8.
  input.KeyPressEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, "\b"));
  EXPECT_EQ(sink.Calls, (std::vector<std::string>{"down 69", "char 201", "down 69", "up 69",
                                                  "down 8", "char 8"}));
}

TEST(QtInput, LosingTheKeyboardLetsGoOfTheKeysStillHeld) {
  QtInput input;
  InputRecorder sink;
  input.SetSink(&sink);
  input.KeyPressEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
  input.KeyPressEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
  input.KeyPressEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier));
  input.KeyReleaseEvent(QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier));
  // Drops the presses and the release of Space, so that the next comparison sees just what
  // FocusLost sends.
  sink.Calls.clear();
  input.FocusLost();
  // Right is 39 and F4 is 115. Space (32) was released before the focus went and must not appear.
  EXPECT_EQ(sink.Calls, (std::vector<std::string>{"up 39", "up 115"}));
  // What was let go is not let go again.
  sink.Calls.clear();
  input.FocusLost();
  EXPECT_TRUE(sink.Calls.empty());
}

TEST(QtInput, MouseAndClose) {
  QtInput input;
  InputRecorder sink;
  input.SetSink(&sink);
  auto mouse = [](QEvent::Type type, Qt::MouseButton button, QPointF at) {
    return QMouseEvent(type, at, at, button, button, Qt::NoModifier);
  };
  // Positions round to the nearest whole pixel: 12.4 gives 12 and 7.6 gives 8.
  input.MouseMoveEvent(mouse(QEvent::MouseMove, Qt::NoButton, {12.4, 7.6}), 1);
  // On a screen of two pixels a point the game counts pixels.
  input.MouseMoveEvent(mouse(QEvent::MouseMove, Qt::NoButton, {12.5, 7.5}), 2);
  input.MousePressEvent(mouse(QEvent::MouseButtonPress, Qt::RightButton, {}));
  input.MouseReleaseEvent(mouse(QEvent::MouseButtonRelease, Qt::RightButton, {}));
  // Qt reports the second press of a double click as an event type of its own; it must count as an
  // ordinary press or quick clicks would get lost.
  input.MousePressEvent(mouse(QEvent::MouseButtonDblClick, Qt::MiddleButton, {}));
  // The back button has no number for the game and leaves no entry in the expected calls.
  input.MousePressEvent(mouse(QEvent::MouseButtonPress, Qt::BackButton, {}));
  input.CloseEvent();
  // Without a sink a close request must be dropped quietly: "close" stands once in the list, from
  // the call before this one.
  input.SetSink(nullptr);
  input.CloseEvent();
  EXPECT_EQ(sink.Calls, (std::vector<std::string>{"move 12 8", "move 25 15", "press 2", "release 2",
                                                  "press 3", "close"}));
}

TEST(QtDialogText, CarriageReturnsBreakLines) {
  EXPECT_EQ(DialogTextToQString("a\rb\r\nc\nd\xE9"), QString::fromUtf8("a\nb\nc\nd\xC3\xA9"));
}

}  // namespace

namespace {

void SendKey(QWidget &to, QEvent::Type type, int key, bool repeat = false) {
  QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
  QApplication::sendEvent(&to, &event);
}

TEST(QtInput, DirectKeysSeeEveryWindowOfTheApplication) {
  QtInput input;
  QWidget other;  // not the game window: the query does not depend on the focus
  EXPECT_FALSE(input.KeyDownDirect(vk::A));

  SendKey(other, QEvent::KeyPress, Qt::Key_A);
  EXPECT_TRUE(input.KeyDownDirect(vk::A));
  EXPECT_TRUE(input.KeyDownDirect(vk::A));  // still held
  SendKey(other, QEvent::KeyRelease, Qt::Key_A, true);
  EXPECT_TRUE(input.KeyDownDirect(vk::A));  // a repeat's release is no release
  SendKey(other, QEvent::KeyRelease, Qt::Key_A);
  EXPECT_FALSE(input.KeyDownDirect(vk::A));

  // Tapped between two queries: seen by the next query only.
  SendKey(other, QEvent::KeyPress, Qt::Key_Escape);
  SendKey(other, QEvent::KeyRelease, Qt::Key_Escape);
  EXPECT_TRUE(input.KeyDownDirect(vk::Escape));
  EXPECT_FALSE(input.KeyDownDirect(vk::Escape));

  SendKey(other, QEvent::KeyPress, Qt::Key_B);
  // B (66) is still held here, so 66 + 256 would wrongly answer true if the code were cut down to
  // a byte instead of being checked against its range.
  for (int key : {0, -1, 256, 66 + 256}) EXPECT_FALSE(input.KeyDownDirect(key)) << key;
}

}  // namespace
