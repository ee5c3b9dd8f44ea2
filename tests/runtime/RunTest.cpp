/*
 * Checks the main loop and the functions around it on the headless platform. The fixture sets up
 * one room at speed 30 with a single object; loop tests give that object code or actions, set a
 * step limit, start the loop and then look at the clock, global variables or a trace of events.
 * Other tests enter the room without the loop to check the caption and screen size, or call the
 * input handlers directly.
 */
#include "RuntimeWorld.h"
#include "graphics/Graphics_Main.h"
#include "runtime/Run_Draw.h"

namespace {

class Running : public RuntimeWorld {
 protected:
  void SetUp() override {
    RuntimeWorld::SetUp();
    AddObject(0, "obj_main");
    auto definition = std::make_unique<CRoom>();
    definition->Speed = 30;
    definition->Caption = "Hall";
    definition->Instances.push_back({0, 0, 0, 100001});
    game.Rooms.Set(0, "room_main", std::move(definition));
    game.RoomOrder.Rooms = {0};
  }
  // Writes each observed event as step:kind/number, so 1:3/0 is event 3/0 in step 1. The observer
  // refers to the local list and must be removed before the list is returned.
  std::vector<std::string> Trace() {
    std::vector<std::string> lines;
    SetEventObserver([&lines](const CInstance &, int kind, int number) {
      lines.push_back(std::to_string(RunState().StepCount) + ":" + std::to_string(kind) + "/" +
                      std::to_string(number));
    });
    SetGameRunning(false);
    ::Run();
    SetEventObserver(nullptr);
    return lines;
  }
};

TEST_F(Running, TheLoopKeepsTheRoomSpeedOnTheClockAndCountsFramesPerSecond) {
  // The values of the last step remain. Step 100 runs after 100 waits of 33 ms, so it reads a time
  // of 3300.
  AddCode(0, ev_step, 0, "global.frames = fps; global.time = current_time");
  SetStepLimit(100);
  SetGameRunning(false);
  ::Run();
  // Each pass waits round(1000 / 30) = 33 ms before its step.
  EXPECT_EQ(platform.Clock.TickCount(), 3300);
  EXPECT_EQ(Global("time"), 3300);
  // The passes counted in the last whole second of the tick clock: the passes starting at
  // 2013 ms to 2970 ms, read at step 100 (3267 ms).
  EXPECT_EQ(Global("frames"), 30);
  EXPECT_FALSE(GameRunning());
  EXPECT_EQ(CurrentRoom(), nullptr);
}

TEST_F(Running, AnAbortDuringTheStartEndsTheGameBeforeAnyStep) {
  AddCode(0, ev_create, 0, "x = missing_name");
  // The action makes this event show up in the trace: it is still performed after the abort, with
  // the step count at 0.
  AddAction(0, ev_other, 3, 66);
  SetStepLimit(5);
  std::vector<std::string> trace = Trace();
  EXPECT_EQ(trace, (std::vector<std::string>{"0:0/0", "0:7/3"}));
  EXPECT_TRUE(RunState().Stopped);
  ASSERT_EQ(platform.Dialogs.Log.size(), 1u);
  EXPECT_EQ(platform.Dialogs.Log[0].substr(0, 15), "error: ERROR in");
}

TEST_F(Running, ARoomRequestEndsTheStepAfterItsStage) {
  AddCode(0, ev_step, 0, "room = 0");
  AddAction(0, ev_draw, 0, 66);
  // The action would put 7/7 into the trace if that event were performed.
  AddAction(0, ev_other, 7, 66);
  SetStepLimit(1);
  std::vector<std::string> trace = Trace();
  // Step 1 performs the step event only, then the room is entered again (room start 7/4
  // and creation have no actions here), drawn, and the game ends.
  EXPECT_EQ(trace, (std::vector<std::string>{"0:8/0", "1:3/0", "1:8/0"}));
}

TEST_F(Running, TheCaptionShowsScoreAndLivesWhenAsked) {
  SetGameRunning(false);
  SetStepLimit(0);
  ResetRunningRooms(1);
  EnterRoom(0, true);
  RunState().Score = 10;
  EXPECT_EQ(RoomCaption(), "Hall     Score: 10");
  RunState().Lives = 3;
  EXPECT_EQ(RoomCaption(), "Hall     Score: 10  Lives: 3");
  // With this switch off the lives go as well, although both values are still set.
  game.Settings.ShowScoreInCaption = false;
  EXPECT_EQ(RoomCaption(), "Hall");
  EXPECT_EQ(DisplayState().ScreenWidth, 640);
}

TEST_F(Running, AViewBeyondTheIntegersGivesTheLargestScreen) {
  CRoom &definition = *game.Rooms.Get(0);
  definition.ViewsEnabled = true;
  definition.Views[0].Visible = true;
  // This edge plus a width of 640 would pass the largest integer, so the sum stops there. The
  // height adds up normally, 5 + 480 = 485.
  definition.Views[0].X = INT32_MAX - 10;
  definition.Views[0].Y = 5;
  SetGameRunning(false);
  SetStepLimit(0);
  ResetRunningRooms(1);
  EnterRoom(0, true);
  EXPECT_EQ(DisplayState().ScreenWidth, INT32_MAX);
  EXPECT_EQ(DisplayState().ScreenHeight, 485);
}

TEST_F(Running, InputHandlersKeepTheKeyAndButtonStates) {
  KeyDown(37);
  KeyDown(39);
  // Releasing 37 takes away its held bit, so 3 becomes 1, and leaves KeyboardKey at 39, the key
  // pressed last.
  KeyUp(37);
  EXPECT_EQ(InputState().Keys[37], 1);
  EXPECT_EQ(InputState().Keys[39], 3);
  EXPECT_EQ(InputState().KeyboardKey, 39);
  KeyUp(39);
  EXPECT_EQ(InputState().KeyboardKey, 0);
  EXPECT_EQ(InputState().KeyboardLastKey, 39);
  MouseDown(2);
  EXPECT_EQ(InputState().MouseButton, 2);
  MouseUp(2);
  EXPECT_EQ(InputState().MouseButtons[1], 1);
  EXPECT_EQ(InputState().MouseButton, 0);
  // The string is cut to 80 before each character is added, so however many keys follow it stays
  // at 81.
  for (int i = 0; i < 90; ++i) KeyPress(uint8_t('a' + i % 26));
  EXPECT_EQ(InputState().KeyboardString.size(), 81u);
  // The string is cut to 80 before the backspace takes one more away.
  KeyPress(8);
  KeyPress(7);  // control characters other than backspace are not typed
  EXPECT_EQ(InputState().KeyboardString.size(), 79u);
  // A close request counts as a tap of Escape: the pressed bit is set without the held bit.
  CloseRequest();
  EXPECT_EQ(InputState().Keys[27], 1);
  EXPECT_EQ(InputState().KeyboardLastKey, 27);
}

TEST_F(Running, TheJoystickStandsForKeypadKeysAndLetters) {
  struct Case {
    int X, Y, Buttons, Key;
  };
  // A button goes before the direction, and the highest one counts: 5 is buttons 1 and 3 and gives
  // 67, 15 gives 68. A centred stick gives 0 here, not 101 as joystick_direction does.
  for (Case c : {Case{32767, 32767, 0, 0}, Case{0, 0, 0, 103}, Case{65535, 0, 0, 105},
                 Case{0, 65535, 0, 97}, Case{65535, 32767, 0, 102}, Case{32767, 65535, 0, 98},
                 Case{32767, 32767, 1, 65}, Case{0, 0, 5, 67}, Case{0, 0, 15, 68}}) {
    platform.Joystick.Sticks[0] = JoystickState{c.X, c.Y, 0, c.Buttons};
    EXPECT_EQ(JoystickKey(), c.Key) << c.X << "," << c.Y << " " << c.Buttons;
  }
  platform.Joystick.Sticks[0].reset();
  EXPECT_EQ(JoystickKey(), 0);
}

}  // namespace
