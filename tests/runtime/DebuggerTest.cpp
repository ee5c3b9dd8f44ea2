#include "Runner_Debug.h"
#include "RuntimeWorld.h"
#include "platform/Platform_Keys.h"

namespace {

// A game whose step counts in global.n, played through the debug window's logic.
class Debugging : public RuntimeWorld {
 protected:
  void SetUp() override {
    RuntimeWorld::SetUp();
    AddObject(0, "obj_main");
    AddCode(0, ev_step, 0, "global.n += 1");
    AddCode(0, ev_create, 0, "global.n = 0");
    AddAction(0, ev_other, 3, 34, {"global.ended = 1"});  // game end
    auto definition = std::make_unique<CRoom>();
    definition->Speed = 30;
    definition->Instances.push_back({0, 0, 0, 100001});
    game.Rooms.Set(0, "room_main", std::move(definition));
    game.RoomOrder.Rooms = {0};
  }
  // Runs the game until the step observer pauses it after `steps` steps.
  void RunAndPauseAfter(int steps) {
    SetStepObserver([this, steps] {
      debugger.Update();
      if (Global("n") == steps) debugger.Pause();
    });
    SetGameRunning(false);
    ::Run();
  }
  CDebugger debugger;
};

TEST_F(Debugging, PauseStepContinueAndStopDriveTheLoop) {
  RunAndPauseAfter(5);
  // Run returned with the game still in progress.
  EXPECT_TRUE(GameRunning());
  EXPECT_TRUE(RunState().Paused);
  EXPECT_EQ(Global("n"), 5);
  EXPECT_TRUE(debugger.RunEnabled);
  EXPECT_FALSE(debugger.PauseEnabled);
  EXPECT_TRUE(debugger.StepEnabled);
  EXPECT_EQ(debugger.InstancesText, "instances: 1");

  for (int i = 0; i < 3; ++i) debugger.Step();
  EXPECT_EQ(Global("n"), 8);  // exactly three steps
  debugger.Pause();           // already paused: nothing
  EXPECT_TRUE(debugger.RunEnabled);

  // Continue re-enters the loop until the next pause.
  SetStepObserver([this] {
    if (Global("n") == 12) debugger.Pause();
  });
  debugger.Continue();
  EXPECT_EQ(Global("n"), 12);
  EXPECT_TRUE(RunState().Paused);

  // A stop while paused ends the game at once, with its end events.
  debugger.Stop();
  EXPECT_FALSE(GameRunning());
  EXPECT_EQ(Global("ended"), 1);
  EXPECT_EQ(CurrentRoom(), nullptr);
  debugger.Step();  // no game: nothing
  EXPECT_EQ(Global("n"), 12);
}

// Paused, the game still hears Escape and the window's close box: they end it at once, with
// its end events, instead of after the next Continue. Other keys wait for the game to run.
TEST_F(Debugging, EscapeOrTheCloseBoxWhilePausedEndsTheGame) {
  game.Settings.KeyEscapeEnds = true;
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Escape");
    RunAndPauseAfter(3);
    GameInputSink().KeyDown('A');
    FunctionKeysWhilePaused();
    EXPECT_TRUE(GameRunning());
    if (closeBox)
      GameInputSink().CloseRequest();
    else
      GameInputSink().KeyDown(vk::Escape);
    FunctionKeysWhilePaused();
    EXPECT_FALSE(GameRunning());
    EXPECT_EQ(Global("ended"), 1);
    EXPECT_EQ(Global("n"), 3);  // no step ran meanwhile
  }
}

// Closing the debug window leaves a running game playing, but stops a paused one, which
// nothing could resume any more.
TEST_F(Debugging, ClosingTheWindowStopsOnlyAPausedGame) {
  int closes = 0;
  SetStepObserver([this, &closes] {
    if (Global("n") == 2) {
      debugger.Closed();
      ++closes;
      EXPECT_TRUE(GameRunning());
    }
    if (Global("n") == 4) debugger.Pause();
  });
  SetGameRunning(false);
  ::Run();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(RunState().Paused);
  debugger.Closed();
  EXPECT_FALSE(GameRunning());
  EXPECT_EQ(Global("ended"), 1);
  EXPECT_EQ(Global("n"), 4);
}

TEST_F(Debugging, ContinueDuringAStepAndStepWhileRunningDoNothing) {
  int nested = 0;
  SetStepObserver([this, &nested] {
    // The run and step buttons pressed while the loop runs.
    debugger.Continue();
    debugger.Step();
    ++nested;
    if (Global("n") == 3) debugger.Stop();
  });
  SetGameRunning(false);
  ::Run();
  EXPECT_EQ(nested, 3);
  EXPECT_EQ(Global("n"), 3);
  EXPECT_FALSE(GameRunning());
}

TEST_F(Debugging, RestartIsCarriedOutByTheLoop) {
  RunAndPauseAfter(4);
  debugger.Restart();
  SetStepObserver([this] {
    if (Global("n") == 2) debugger.Pause();
  });
  debugger.Continue();
  // The restart ran after the next step: the creation event set n to 0 again.
  EXPECT_EQ(Global("n"), 2);
  debugger.Stop();
}

TEST_F(Debugging, WatchesAreEvaluatedQuietlyAfterEachStep) {
  for (const char *expression : {"global.n", "global.n / 3", "'n=' + string(global.n)", "1 +",
                                 "missing_name", "global.n * 0.5"})
    debugger.Add(expression);
  RunAndPauseAfter(2);
  EXPECT_EQ(debugger.Values, (std::vector<std::string>{"2", "0.67", "n=2", "ERROR", "ERROR", "1"}));
  EXPECT_TRUE(platform.Dialogs.Log.empty());  // a faulty watch opens no error report
  debugger.Stop();
}

TEST(WatchValues, StringsIntegersAndTwoDecimals) {
  struct Case {
    RValue value;
    const char *text;
  } cases[] = {
      {RValue(std::string("abc")), "abc"},
      {RValue(std::string("")), ""},
      {RValue(42.0), "42"},
      {RValue(-7.0), "-7"},
      {RValue(0.5), "0.50"},
      {RValue(2.375), "2.38"},
      {RValue(-0.001), "-0.00"},
      {RValue(-0.0), "0"},
      {RValue(1e20), "100000000000000000000"},
  };
  for (const Case &c : cases) EXPECT_EQ(WatchValueText(c.value), c.text);
}

TEST(WatchList, AddChangeAndDeleteFollowTheRowRules) {
  CDebugger debugger;
  debugger.Add("");  // empty: nothing added
  EXPECT_TRUE(debugger.Expressions.empty());
  debugger.Add("a");
  debugger.Add("b");
  debugger.Change(2, "c");  // the empty last row adds
  debugger.Change(0, "");   // an expression row takes even an empty answer
  EXPECT_EQ(debugger.Expressions, (std::vector<std::string>{"", "b", "c"}));
  debugger.Delete(3);  // the empty last row: nothing
  EXPECT_EQ(debugger.Expressions.size(), 3u);
  debugger.Delete(1);
  EXPECT_EQ(debugger.Expressions, (std::vector<std::string>{"", "c"}));
  debugger.DeleteAll();
  EXPECT_TRUE(debugger.Expressions.empty());
}

}  // namespace
