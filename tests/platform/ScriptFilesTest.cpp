/*
 * Checks the two line-based parsers that drive the headless platform: ParseInputScript turns timed
 * input lines into InputEvent records, and ParseDialogAnswers turns lines into the answers given
 * to dialogs. Each parser has one test that reads every kind of line from a single text, and one
 * that puts a bad line among good ones. On failure both return false and fill a ScriptError with
 * the line number, counted from 1, and an exact message.
 */
#include <gtest/gtest.h>

#include "platform/headless/Headless_Answers.h"
#include "platform/headless/Headless_Input.h"

namespace {

TEST(InputScript, ReadsEveryEventKind) {
  // The layout varies on purpose: a CRLF ending, leading and trailing blanks, a tab between words,
  // and a last line without a newline must all be accepted.
  const std::string text =
      "# a comment, then a blank line\n"
      "\n"
      "1 keydown 37\r\n"
      "  2\tkeyup 37  \n"
      "3 char 233\n"
      "3 mousemove -5 480\n"
      "4 mousedown left\n"
      "4 mouseup middle\n"
      "5 mousedown right\n"
      "6 close\n"
      "7 joystick 2 0 65535 32767 15";
  std::vector<InputEvent> events;
  ScriptError error;
  ASSERT_TRUE(ParseInputScript(text, events, error)) << error.Line << ": " << error.Message;
  ASSERT_EQ(events.size(), 9u);

  EXPECT_EQ(events[0].Step, 1);
  EXPECT_EQ(events[0].Kind, InputEventKind::KeyDown);
  EXPECT_EQ(events[0].Code, 37);
  EXPECT_EQ(events[0].Line, 3);
  EXPECT_EQ(events[1].Kind, InputEventKind::KeyUp);
  EXPECT_EQ(events[1].Step, 2);
  EXPECT_EQ(events[2].Kind, InputEventKind::Char);
  EXPECT_EQ(events[2].Code, 233);
  EXPECT_EQ(events[3].Kind, InputEventKind::MouseMove);
  EXPECT_EQ(events[3].X, -5);
  EXPECT_EQ(events[3].Y, 480);
  EXPECT_EQ(events[4].Button, MouseButton::Left);
  EXPECT_EQ(events[5].Kind, InputEventKind::MouseUp);
  EXPECT_EQ(events[5].Button, MouseButton::Middle);
  EXPECT_EQ(events[6].Button, MouseButton::Right);
  EXPECT_EQ(events[7].Kind, InputEventKind::Close);
  const InputEvent &stick = events[8];
  EXPECT_EQ(stick.Kind, InputEventKind::Joystick);
  // The joystick number shares the Code field with keys and characters; the axes go to X, Y and Z.
  EXPECT_EQ(stick.Code, 2);
  EXPECT_EQ(stick.X, 0);
  EXPECT_EQ(stick.Y, 65535);
  EXPECT_EQ(stick.Z, 32767);
  EXPECT_EQ(stick.Buttons, 15);
  EXPECT_EQ(stick.Line, 11);
}

TEST(InputScript, NamesTheFirstBadLine) {
  struct Case {
    const char *Line;
    const char *Message;
  };
  // The messages show the order of the checks: a line with a known event but the wrong number of
  // words gets the usage text, and the values are judged after that. Event names are
  // case-sensitive. Limits are tested one step outside, such as key 256 and 0, buttons 16 and
  // joystick 3.
  const Case cases[] = {
      {"0 keydown 37", "step must be a whole number from 1 to 2147483647, not '0'"},
      {"x keydown 37", "step must be a whole number from 1 to 2147483647, not 'x'"},
      {"1.5 close", "step must be a whole number from 1 to 2147483647, not '1.5'"},
      {"1", "expected STEP EVENT ARGS"},
      {"1 jump", "unknown event 'jump'"},
      {"1 KEYDOWN 37", "unknown event 'KEYDOWN'"},
      {"1 keydown", "expected STEP keydown VK"},
      {"1 keydown 37 38", "expected STEP keydown VK"},
      {"1 keydown 256", "key must be a whole number from 1 to 255, not '256'"},
      {"1 keyup 0", "key must be a whole number from 1 to 255, not '0'"},
      {"1 char -1", "character must be a whole number from 0 to 255, not '-1'"},
      {"1 mousemove 3", "expected STEP mousemove X Y"},
      {"1 mousemove 3 y", "y must be a whole number from -2147483648 to 2147483647, not 'y'"},
      {"1 mousedown both", "mouse button must be left, right or middle, not 'both'"},
      {"1 close now", "expected STEP close"},
      {"1 joystick 3 0 0 0 0", "joystick must be a whole number from 1 to 2, not '3'"},
      {"1 joystick 1 0 70000 0 0", "y must be a whole number from 0 to 65535, not '70000'"},
      {"1 joystick 1 0 0 0 16", "buttons must be a whole number from 0 to 15, not '16'"},
      {"1 joystick 1 0 0 0", "expected STEP joystick N X Y Z BUTTONS"},
  };
  for (const Case &c : cases) {
    std::vector<InputEvent> events;
    ScriptError error;
    // The bad line is the third; the one after it is bad too but never reached.
    std::string text = "1 keydown 65\n\n" + std::string(c.Line) + "\n2 nonsense\n";
    EXPECT_FALSE(ParseInputScript(text, events, error)) << c.Line;
    EXPECT_EQ(error.Line, 3) << c.Line;
    EXPECT_EQ(error.Message, c.Message) << c.Line;
  }
}

TEST(DialogScript, ReadsEveryAnswerKind) {
  const std::string text =
      "ok\nyes\nno\nabort\nignore\ncancel\n"
      "text  two spaces kept \r\n"
      "text\n"
      "color 16777215\n"
      "file saves/slot 1.sav\n"
      "menu 0\n"
      "name Zoë\n"
      "# done\n";
  std::vector<DialogAnswer> answers;
  ScriptError error;
  ASSERT_TRUE(ParseDialogAnswers(text, answers, error)) << error.Line << ": " << error.Message;
  ASSERT_EQ(answers.size(), 12u);
  const DialogAnswerKind kinds[] = {
      DialogAnswerKind::Ok,    DialogAnswerKind::Yes,    DialogAnswerKind::No,
      DialogAnswerKind::Abort, DialogAnswerKind::Ignore, DialogAnswerKind::Cancel,
      DialogAnswerKind::Text,  DialogAnswerKind::Text,   DialogAnswerKind::Color,
      DialogAnswerKind::File,  DialogAnswerKind::Menu,   DialogAnswerKind::Name};
  for (size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].Kind, kinds[i]) << i;
    // Holds because the comment is the last line; one placed earlier would shift the numbers after
    // it.
    EXPECT_EQ(answers[i].Line, int(i) + 1);
  }
  // One space after the word is the separator and the rest belongs to the text, so the second
  // space and the trailing one stay while the "\r" goes. Trimming here, as the input script
  // allows, would change the player's answer.
  EXPECT_EQ(answers[6].Text, " two spaces kept ");
  // A bare "text" is a valid empty answer, whereas a bare "file" is refused in the next test.
  EXPECT_EQ(answers[7].Text, "");
  EXPECT_EQ(answers[8].Number, 16777215);
  EXPECT_EQ(answers[9].Text, "saves/slot 1.sav");
  EXPECT_EQ(answers[10].Number, 0);
  EXPECT_EQ(answers[11].Text, "Zoë");
}

TEST(DialogScript, NamesTheFirstBadLine) {
  struct Case {
    const char *Line;
    const char *Message;
  };
  // 16777215 is 0xFFFFFF, the largest 24-bit colour, so 16777216 is the first number refused.
  // Numbers are decimal only, which rules out 0x10. A menu number has a lower limit but its
  // message names no upper one.
  const Case cases[] = {
      {"okay", "unknown answer 'okay'"},
      {"OK", "unknown answer 'OK'"},
      {"yes please", "'yes' takes nothing after it"},
      {"file", "expected file PATH"},
      {"color", "expected color N with N a whole number from 0 to 16777215"},
      {"color 16777216", "expected color N with N a whole number from 0 to 16777215"},
      {"color 0x10", "expected color N with N a whole number from 0 to 16777215"},
      {"menu -1", "expected menu N with N a whole number from 0"},
      {"menu 1 2", "expected menu N with N a whole number from 0"},
  };
  for (const Case &c : cases) {
    std::vector<DialogAnswer> answers;
    ScriptError error;
    std::string text = "ok\n# comment\n\n" + std::string(c.Line) + "\nbad\n";
    EXPECT_FALSE(ParseDialogAnswers(text, answers, error)) << c.Line;
    EXPECT_EQ(error.Line, 4) << c.Line;
    EXPECT_EQ(error.Message, c.Message) << c.Line;
  }
}

}  // namespace
