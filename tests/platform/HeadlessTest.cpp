/*
 * Drives the screenless platform from scripts: canned dialog answers, input events tied to game
 * steps, and a clock whose ticks come from sleeping and advancing. Where a test builds a
 * HeadlessPlatform, CurrentPlatform() then hands out that object's parts, so calls can go through
 * the general interfaces while the concrete object sets the script and shows what was recorded.
 * Input moves only when a step has been announced with SetNextStep and the message pump then runs.
 */
#include <gtest/gtest.h>

#include "InputRecorder.h"
#include "platform/headless/Headless_Platform.h"

namespace {

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. A parse error
// therefore marks the test failed but lets it go on with whatever was parsed.
std::vector<DialogAnswer> Answers(const std::string &text) {
  std::vector<DialogAnswer> answers;
  ScriptError error;
  EXPECT_TRUE(ParseDialogAnswers(text, answers, error)) << error.Message;
  return answers;
}

TEST(HeadlessDialogs, AnswersInOrderThenDefaults) {
  HeadlessPlatform platform;
  IDialogs &dialogs = *CurrentPlatform().Dialogs;
  platform.Dialogs.Answers.SetAnswers(Answers("no\nyes\nok\n"));
  EXPECT_FALSE(dialogs.ShowQuestion("Quit?\rReally"));
  EXPECT_TRUE(dialogs.ShowQuestion("Again?"));
  dialogs.ShowMessage("Bye\\");
  // Exhausted: a question answers Yes.
  EXPECT_TRUE(dialogs.ShowQuestion(""));
  EXPECT_FALSE(platform.Dialogs.Answers.Misfit());
  // The log writes a carriage return as backslash and r and doubles a real backslash, so the two
  // stay distinct and an entry keeps to one line.
  EXPECT_EQ(platform.Dialogs.Log,
            (std::vector<std::string>{"question: Quit?\\rReally", "question: Again?",
                                      "message: Bye\\\\", "question: "}));
}

TEST(HeadlessDialogs, AnswerThatDoesNotFitStopsTheRunOnce) {
  HeadlessPlatform platform;
  int stops = 0;
  platform.Dialogs.OnMisfit = [&] { ++stops; };
  platform.Dialogs.Answers.SetAnswers(Answers("yes\n\ntext hello\nno\nno\n"));
  EXPECT_TRUE(platform.Dialogs.ShowQuestion("first"));
  platform.Dialogs.ShowMessage("second");  // takes "text hello" from line 3
  ASSERT_TRUE(platform.Dialogs.Answers.Misfit());
  EXPECT_EQ(platform.Dialogs.Answers.Misfit()->Line, 3);
  EXPECT_EQ(platform.Dialogs.Answers.Misfit()->Message, "answer 'text' does not fit a message box");
  EXPECT_EQ(stops, 1);
  // After a misfit every dialog takes its default, even where the next answer would fit.
  EXPECT_TRUE(platform.Dialogs.ShowQuestion("third"));
  EXPECT_EQ(stops, 1);
  // The misfitting message box and the defaulted question are logged too, not just the dialog that
  // took an answer.
  EXPECT_EQ(platform.Dialogs.Log.size(), 3u);

  DialogAnswerQueue queue;
  queue.SetAnswers(Answers("ok\n"));
  // Take gets the kinds that would fit and the words that name the dialog in the misfit's message.
  EXPECT_FALSE(queue.Take({DialogAnswerKind::Yes, DialogAnswerKind::No}, "a question"));
  EXPECT_EQ(queue.Misfit()->Message, "answer 'ok' does not fit a question");
}

TEST(HeadlessInput, DeliversEachStepsEventsAtItsMessagePoints) {
  HeadlessPlatform platform;
  std::vector<InputEvent> events;
  ScriptError error;
  // The steps are out of order here. Delivery goes by step and keeps the line order within one, so
  // step 1 gives keydown 37, char 97, keyup 37.
  ASSERT_TRUE(
      ParseInputScript("3 close\n1 keydown 37\n1 char 97\n2 mousemove 10 20\n1 keyup 37\n"
                       "2 mousedown right\n2 joystick 1 0 65535 100 9\n9 mouseup left\n",
                       events, error));
  platform.Input.SetScript(events);
  InputRecorder sink;
  CurrentPlatform().Input->SetSink(&sink);
  IMessagePump &pump = *CurrentPlatform().MessagePump;

  pump.ProcessMessages();  // the game's start: no step announced yet
  EXPECT_TRUE(sink.Calls.empty());

  platform.Input.SetNextStep(1);
  pump.ProcessMessages();
  EXPECT_EQ(sink.Calls, (std::vector<std::string>{"down 37", "char 97", "up 37"}));
  pump.ProcessMessages();  // a second message point in the same pass delivers nothing again
  EXPECT_EQ(sink.Calls.size(), 3u);

  JoystickState state;
  EXPECT_FALSE(CurrentPlatform().Joystick->Read(1, state));
  platform.Input.SetNextStep(2);
  pump.ProcessMessages();
  // Three calls from step 1 plus the move and the press. The joystick line reaches no sink; it
  // only changes what Joystick->Read reports.
  EXPECT_EQ(sink.Calls.size(), 5u);
  EXPECT_EQ(sink.Calls[3], "move 10 20");
  EXPECT_EQ(sink.Calls[4], "press 2");
  EXPECT_EQ(platform.Input.MouseX, 10);
  EXPECT_EQ(platform.Input.MouseY, 20);
  ASSERT_TRUE(CurrentPlatform().Joystick->Read(1, state));
  EXPECT_EQ(state.X, 0);
  EXPECT_EQ(state.Y, 65535);
  EXPECT_EQ(state.Z, 100);
  EXPECT_EQ(state.Buttons, 9);
  EXPECT_FALSE(CurrentPlatform().Joystick->Read(2, state));

  // A late announcement catches up on every step passed; nothing after it comes early.
  platform.Input.SetNextStep(5);
  // Steps 3 to 5 are now due, which releases the close of step 3, while the mouseup of step 9
  // stays back.
  pump.ProcessMessages();
  EXPECT_EQ(sink.Calls.back(), "close");
  EXPECT_EQ(sink.Calls.size(), 6u);

  // Without a sink, events are dropped but the mouse position still follows.
  ASSERT_TRUE(ParseInputScript("6 mousemove 1 2\n6 keydown 13\n", events, error));
  platform.Input.SetScript(events);
  platform.Input.SetSink(nullptr);
  platform.Input.SetNextStep(6);
  pump.ProcessMessages();
  EXPECT_EQ(sink.Calls.size(), 6u);
  EXPECT_EQ(platform.Input.MouseX, 1);
}

// Weekdays run from 1 for Sunday to 7 for Saturday. For example, 31 days and 3,723,004 ms is 1
// February, 1 h + 2 min + 3 s + 4 ms; 31 leaves 3 over whole weeks, so Saturday (7) moves on to
// Tuesday (3).
TEST(HeadlessClock, DateIsTheMillenniumPlusTheTicks) {
  struct Case {
    int64_t Milliseconds;
    LocalDateTime Expected;  // year, month, day, hour, minute, second, millisecond, weekday
  };
  // Being 64 bits wide, it keeps products such as 146097 * kDay from overflowing an int.
  constexpr int64_t kDay = 86400000;
  const Case cases[] = {
      {0, {2000, 1, 1, 0, 0, 0, 0, 7}},
      {kDay - 1, {2000, 1, 1, 23, 59, 59, 999, 7}},
      {kDay, {2000, 1, 2, 0, 0, 0, 0, 1}},
      {31 * kDay + 3723004, {2000, 2, 1, 1, 2, 3, 4, 3}},
      {59 * kDay, {2000, 2, 29, 0, 0, 0, 0, 3}},  // 2000 is a leap year
      {60 * kDay, {2000, 3, 1, 0, 0, 0, 0, 4}},
      {365 * kDay, {2000, 12, 31, 0, 0, 0, 0, 1}},
      {366 * kDay, {2001, 1, 1, 0, 0, 0, 0, 2}},
      {(366 + 31 + 28) * kDay, {2001, 3, 1, 0, 0, 0, 0, 5}},  // 2001 is not
      {36583 * kDay, {2100, 2, 28, 0, 0, 0, 0, 1}},
      {36584 * kDay, {2100, 3, 1, 0, 0, 0, 0, 2}},  // nor is 2100
      {146097 * kDay, {2400, 1, 1, 0, 0, 0, 0, 7}},
  };
  for (const Case &c : cases) {
    LocalDateTime d = DateTimeSince2000(c.Milliseconds);
    const LocalDateTime &e = c.Expected;
    // Comparing vectors makes a mismatch print all the fields of both dates.
    EXPECT_EQ((std::vector<int>{d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second, d.Millisecond,
                                d.Weekday}),
              (std::vector<int>{e.Year, e.Month, e.Day, e.Hour, e.Minute, e.Second, e.Millisecond,
                                e.Weekday}))
        << c.Milliseconds;
  }
}

TEST(HeadlessClock, SleepingAndAdvancingMoveTheTicks) {
  HeadlessPlatform platform;
  IClock &clock = *CurrentPlatform().Clock;
  EXPECT_EQ(clock.TickCount(), 0);
  clock.Sleep(33);
  clock.Sleep(0);
  clock.Sleep(-5);
  platform.Clock.Advance(1000);
  // Zero and negative sleeps add nothing: 33 + 0 + 0 + 1000 = 1033, which the date below shows as
  // second 1, millisecond 33.
  EXPECT_EQ(clock.TickCount(), 1033);
  EXPECT_EQ(clock.Now().Second, 1);
  EXPECT_EQ(clock.Now().Millisecond, 33);
}

}  // namespace
