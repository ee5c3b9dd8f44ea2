// A run recorded through the player's recorder plays again the same under
// `vnt play --replay`: input that came at any message point or while a dialog was open,
// the clock, the date, keys read directly and the joystick.

#include <map>

#include "Game_Data.h"
#include "Runner_Load.h"
#include "Runner_Register.h"
#include "ToolTest.h"
#include "platform/Platform_Keys.h"
#include "platform/Platform_Record.h"
#include "platform/headless/Headless_Platform.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_World.h"

namespace {

using namespace tooltest;

// A desk where things happen when they happen: keys pressed and let go at whichever message
// point comes, one let go while a message is open, a clock that runs unevenly from another
// year, keys found down directly and a joystick plugged in on their own schedule; the
// player's window shows the game at x2, and the mouse moves over it.
class LiveDesk {
 public:
  class Input : public IInput {
   public:
    void SetSink(IInputSink *sink) override { Sink = sink; }
    bool KeyDownDirect(int key) override { return ++reads_ % 3 == 0 && key == vk::Space; }
    IInputSink *Sink = nullptr;

   private:
    int reads_ = 0;
  };
  class Pump : public IMessagePump {
   public:
    explicit Pump(Input &input) : input_(input) {}
    void ProcessMessages() override {
      ++calls_;
      if (!input_.Sink) return;
      if (calls_ % 4 == 1) input_.Sink->KeyDown(vk::Right);
      if (calls_ % 4 == 3) input_.Sink->KeyUp(vk::Right);
      if (calls_ % 5 == 2) input_.Sink->KeyDown(vk::Left);
      if (calls_ % 5 == 4) input_.Sink->KeyUp(vk::Left);
      if (calls_ % 4 == 1) input_.Sink->MouseMove(101 + calls_ / 4 % 2, 61);
    }

   private:
    Input &input_;
    int calls_ = 0;
  };
  class Clock : public IClock {
   public:
    int64_t TickCount() override { return ticks_ += 7 + (++reads_ * 13) % 29; }
    void Sleep(int64_t) override {}
    LocalDateTime Now() override { return DateTimeSince2000(ticks_ + 400LL * 86400000); }

   private:
    int64_t ticks_ = 5000;
    int reads_ = 0;
  };
  class Joystick : public IJoystick {
   public:
    bool Read(int joystick, JoystickState &state) override {
      state.X = 100 * reads_;
      return joystick == 1 && ++reads_ > 4;
    }

   private:
    int reads_ = 0;
  };
  // While the message is open, the player lets the left key go.
  class Dialogs : public HeadlessDialogs {
   public:
    explicit Dialogs(Input &input) : input_(input) {}
    void ShowMessage(const std::string &text) override {
      if (input_.Sink) input_.Sink->KeyUp(vk::Left);
      HeadlessDialogs::ShowMessage(text);
    }

   private:
    Input &input_;
  };

  explicit LiveDesk(HeadlessPlatform &headless) : pump_(input_), dialogs_(input_) {
    headless.Window.Zoom = 2;
    headless.Window.Screen = {QSize(1800, 1000), QSize(10, 40)};
    platform = CurrentPlatform();
    platform.Input = &input_;
    platform.MessagePump = &pump_;
    platform.Clock = &clock_;
    platform.Joystick = &joystick_;
    platform.Dialogs = &dialogs_;
  }
  const std::vector<std::string> &Log() const { return dialogs_.Log; }
  Platform platform;

 private:
  Input input_;
  Pump pump_;
  Clock clock_;
  Joystick joystick_;
  Dialogs dialogs_;
};

class Replay : public ToolTest {
 protected:
  // Each step notes what the game sees before and after its code lets messages through; a
  // message in step 4, and the end in step 9 with all that was seen.
  std::string Game() {
    return PackOneRoomGame("watch", 5151, R"json([{"name": "obj_watch", "Events": {
      "create": [{"number": 0, "actions": [{"ActionId": 34, "Arguments": [
        "global.n = 0; global.seen = string(floor(random(1000))) + ' ' + string(current_year) + ':'"
      ]}]}],
      "step": [{"number": 0, "actions": [{"ActionId": 34, "Arguments": [
        "global.n += 1; global.seen += string(keyboard_check(vk_right)) + string(keyboard_check(vk_left)); io_handle(); global.seen += string(keyboard_check(vk_right)) + string(keyboard_check(vk_left)) + string(keyboard_check_direct(vk_space)) + string(joystick_exists(1)) + string(current_time mod 7) + string(mouse_x) + ',' + string(mouse_y) + ' '; if (global.n == 4) show_message('halfway'); if (global.n == 9) { show_message(global.seen); game_end() }"
      ]}]}]}}])json");
  }

  // Plays the game on the live desk with the recorder in front of it, as the player does.
  std::vector<std::string> Record(const std::string &game, const fs::path &recording) {
    RegisterBuiltIns();
    HeadlessPlatform headless;
    LiveDesk desk(headless);
    PlatformRecorder recorder(desk.platform);
    SetCurrentPlatform(recorder.Seams());
    std::string error;
    EXPECT_TRUE(recorder.RecordInto(recording.string(), error)) << error;
    CGameData &data = TheGame();
    ResetGameWorld(data);
    SetPassObserver([&recorder](int64_t step) { recorder.PassBegins(step); });
    std::string reason;
    EXPECT_TRUE(LoadGameFile(game, data, &reason) && PrepareGame(data)) << reason;
    SetGameRunning(false);
    ::Run();
    recorder.GameEnded(RunState().StepCount);
    SetPassObserver(nullptr);
    return desk.Log();
  }
};

TEST_F(Replay, PlaysTheRecordedRunAgain) {
  std::string game = Game();
  std::vector<std::string> log = Record(game, Path("run.rec"));
  ASSERT_EQ(log.size(), 2u);
  std::string recording = ReadBytes(Path("run.rec"));
  // Input came in the middle of steps, and while the message was open.
  EXPECT_NE(recording.find("@2 keydown"), std::string::npos) << recording;
  EXPECT_NE(recording.find("end 9\n"), std::string::npos) << recording;
  // The mouse reached the game through the zoom, which the replay must know too.
  EXPECT_NE(recording.find("zoom 1 2\n"), std::string::npos) << recording;
  EXPECT_NE(log[1].find("50,30 "), std::string::npos) << log[1];
  EXPECT_NE(log[1].find("51,30 "), std::string::npos) << log[1];

  CommandResult replay = RunVnt("play", {"--replay", Path("run.rec").string(), game});
  EXPECT_EQ(replay.Status, 0) << replay.Err;
  EXPECT_EQ(replay.Out, log[0] + "\n" + log[1] + "\n");
  // Played without the recording, the same game sees none of it.
  CommandResult plain = RunVnt("play", {game});
  EXPECT_NE(plain.Out, replay.Out);
}

TEST_F(Replay, ARecordingThatDoesNotFitEndsWithItsLine) {
  std::string game = Game();
  struct Case {
    std::string Recording;
    std::string Error;
  };
  const Case cases[] = {
      {"1 keydown 39\n", ":1: not a recording"},
      {"vantor-recording 1\ntick\n", ":2: expected tick T"},
      {"vantor-recording 1\njoystick 3 1 none\n", ":2: expected joystick"},
      {"vantor-recording 1\n2@0 keydown 39\n", ":2: message point must be"},
  };
  for (const Case &test : cases) {
    WriteBytes(Path("bad.rec"), test.Recording);
    CommandResult result = RunVnt("play", {"--replay", Path("bad.rec").string(), game});
    EXPECT_EQ(result.Status, 3) << test.Recording;
    EXPECT_NE(result.Err.find(Path("bad.rec").string() + test.Error), std::string::npos)
        << test.Recording << result.Err;
  }
}

}  // namespace
