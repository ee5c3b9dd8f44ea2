// `vnt play --max-steps-time`: a step that never ends ends the run with status 5 and names
// where it was; other runs go on as before. The runs are the program itself, since the
// limit ends the process.
#include <signal.h>

#include <chrono>
#include <thread>

#include "Game_Data.h"
#include "Play_Watchdog.h"
#include "ToolTest.h"
#include "runtime/Run_State.h"
#include "script/Code_State.h"

namespace {

using namespace tooltest;

std::string Quoted(const std::string &text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return out + "\"";
}

std::string CodeActions(const std::string &code) {
  return "[{\"number\": 0, \"actions\": [{\"ActionId\": 34, \"Arguments\": [" + Quoted(code) +
         "]}]}]";
}

// One object in one room, with the events given as JSON.
void WriteProject(const fs::path &folder, const std::string &events) {
  WriteBytes(folder / "project.json",
             R"({"format": 1, "game_id": 9, "last_instance_id": 100001, "room_order": [0]})");
  WriteBytes(folder / "objects.json", "[{\"name\": \"obj_busy\", \"Events\": {" + events + "}}]");
  WriteBytes(folder / "rooms.json",
             R"([{"name": "room_one", "Instances": [{"x": 0, "y": 0, "object_index": 0, "id": 100001}]}])");
  WriteBytes(folder / "scripts.json",
             "[{\"name\": \"scr_spin\", \"Source\": " + Quoted("while (true) { }") + "}]");
}

class StepTime : public ToolTest {
 protected:
  struct Run {
    int Status;
    std::string Out, Err;
    double Seconds;
  };

  Run Play(const std::string &events, const std::vector<std::string> &options) {
    fs::path project = Path("project");
    fs::remove_all(project);
    WriteProject(project, events);
    std::string game = Pack(project, "game.vnt");
    std::vector<std::string> arguments{"play"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(game);
    return Start(arguments);
  }

  // Runs the program with `arguments`, timed, ending it should it run on.
  Run Start(const std::vector<std::string> &arguments) {
    auto start = std::chrono::steady_clock::now();
    Run run;
    pid_t child = StartVntProgram(dir_, arguments, Path("out"), Path("err"));
    // A run the limit fails to end fails the test rather than hanging it.
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 600 && !ended; ++waited) {
      ended = ::waitpid(child, &status, WNOHANG) == child;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.Out = ReadBytes(Path("out"));
    run.Err = ReadBytes(Path("err"));
    return run;
  }
};

TEST_F(StepTime, AStepThatDoesNotEndEndsTheRun) {
  struct Case {
    const char *Where;
    std::string Events;
    std::string Message;
  };
  const Case cases[] = {
      {"a step event", "\"step\": " + CodeActions("n = 0; while (true) { n += 1 }"),
       "step 1 took longer than 0.5 seconds, in obj_busy (instance 100001): Step Event"},
      {"a create event", "\"create\": " + CodeActions("while (1) { }"),
       "step 0 took longer than 0.5 seconds, in obj_busy (instance 100001): Creation Event"},
      {"a script called from an event",
       "\"step\": " + CodeActions("if (instance_number(obj_busy) > 0) scr_spin()"),
       "step 1 took longer than 0.5 seconds, in obj_busy (instance 100001): Step Event"},
      {"repeated actions without code",
       R"("step": [{"number": 0, "actions": [{"ActionId": 59, "Arguments": ["2000000000"]},
           {"ActionId": 59, "Arguments": ["2000000000"]}, {"ActionId": 66, "Arguments": []}]}])",
       "step 1 took longer than 0.5 seconds, in obj_busy (instance 100001): Step Event"},
  };
  for (const Case &c : cases) {
    Run run = Play(c.Events, {"--max-steps-time", "0.5", "--trace"});
    EXPECT_EQ(run.Status, 5) << c.Where << "\n" << run.Err;
    EXPECT_EQ(run.Err, "vnt play: " + c.Message + "\n") << c.Where;
    EXPECT_LT(run.Seconds, 5) << c.Where;
    // The events printed so far stay: the run ended, it did not vanish.
    EXPECT_NE(run.Out.find("event "), std::string::npos) << c.Where << "\n" << run.Out;
  }
}

// Loading is timed too: a game whose sounds take long to decode (held chords on every
// channel at the slowest tempo, each synthesised up to its budget) ends the run while it
// loads.
TEST_F(StepTime, ALoadThatTakesTooLongEndsTheRun) {
  std::string track = {0x00, char(0xFF), 0x51, 0x03, char(0xFF), char(0xFF), char(0xFF)};
  for (int channel = 0; channel < 16; ++channel) {
    if (channel == 9) continue;  // the drums
    track += {0x00, char(0xC0 | channel), 19};
    for (int note = 36; note < 100; note += 4)
      track += {0x00, char(0x90 | channel), char(note), 100};
  }
  track += {char(0x8F), char(0xFF), char(0xFF), 0x7F, char(0xFF), 0x2F, 0x00};
  std::string midi = std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0", 20) +
                     char(track.size() >> 8) + char(track.size()) + track;
  fs::path project = Path("project");
  fs::remove_all(project);
  WriteProject(project, "");
  WriteBytes(project / "held.mid", midi);
  std::string sounds = "[";
  for (int i = 0; i < 4; ++i)
    sounds += std::string(i ? ", " : "") + "{\"name\": \"held" + std::to_string(i) +
              "\", \"kind\": 1, \"file_type\": \".mid\", \"file\": \"held.mid\"}";
  WriteBytes(project / "sounds.json", sounds + "]");
  Run run = Start({"play", "--max-steps-time", "0.2", Pack(project, "game.vnt")});
  EXPECT_EQ(run.Status, 5) << run.Err;
  EXPECT_EQ(run.Err, "vnt play: loading the game took longer than 0.2 seconds\n");
  EXPECT_LT(run.Seconds, 3);
}

TEST_F(StepTime, ARunWithinTheLimitIsTheSame) {
  const std::string events = "\"step\": " + CodeActions(
      "n = 0; repeat (2000) n += 1; show_message(string(n)); if (n > 0) game_end()");
  Run plain = Play(events, {"--trace", "--steps", "3"});
  Run limited = Play(events, {"--trace", "--steps", "3", "--max-steps-time", "30"});
  EXPECT_EQ(plain.Status, 0) << plain.Err;
  EXPECT_EQ(limited.Status, 0) << limited.Err;
  EXPECT_EQ(limited.Out, plain.Out);
  EXPECT_NE(limited.Out.find("message: 2000"), std::string::npos) << limited.Out;
  EXPECT_EQ(limited.Err, "");
}

// The watchdog alone, in a child process: code that checks for the request (as every
// statement does) ends where it is; code that never checks is ended by the watchdog itself.
TEST(StepWatchdogDeathTest, EndsTheProcessWhetherTheCodeAnswersOrNot) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  RunState().StepCount = 4;
  auto checking = [] {
    StepWatchdog watchdog(0.2, TheGame());
    watchdog.StepStarted(4);
    for (;;) CheckInterrupt();
  };
  EXPECT_EXIT(checking(), testing::ExitedWithCode(StepTooLongStatus),
              "^vnt play: step 4 took longer than 0.2 seconds, in code outside any event\n$");
  auto deaf = [] {
    StepWatchdog watchdog(0.2, TheGame());
    watchdog.StepStarted(7);
    std::this_thread::sleep_for(std::chrono::seconds(30));
  };
  EXPECT_EXIT(deaf(), testing::ExitedWithCode(StepTooLongStatus),
              "^vnt play: step 7 took longer than 0.2 seconds, in code that could not be "
              "stopped\n$");
  // Loading, before step 0, runs no game code to ask: it is ended at the limit.
  auto loading = [] {
    StepWatchdog watchdog(0.2, TheGame());
    std::this_thread::sleep_for(std::chrono::seconds(30));
  };
  EXPECT_EXIT(loading(), testing::ExitedWithCode(StepTooLongStatus),
              "^vnt play: loading the game took longer than 0.2 seconds\n$");
  RunState().StepCount = 0;
}

}  // namespace
