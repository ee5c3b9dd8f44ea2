/*
 * Checks how the words after `vnt play` become a PlayOptions, at two levels. ParsePlayCommandLine
 * only reads the words and answers with true or with false and an error text. PreparePlay makes
 * the same checks, loads the input and dialogs files that are named, prints any error and returns
 * a status: -1 when play may go on, 0 after the help, 2 for a bad command line and 3 for a file
 * that cannot be used. The tests share no state; the one that needs files makes a folder of its
 * own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Play_Options.h"

namespace {

TEST(PlayOptions, ReadsEveryOption) {
  PlayOptions options;
  std::string error;
  // A value may start with a dash: "-7" after --seed is the seed, not an option.
  ASSERT_TRUE(
      ParsePlayCommandLine({"--steps", "120", "--seed", "-7", "--input", "in.txt", "--dialogs",
                            "answers.txt", "--frames", "out", "--frame-every", "10", "--trace",
                            "--store", "s.sqlite", "--realtime", "--max-steps-time", "2.5",
                            "my game.vnt"},
                           options, error))
      << error;
  EXPECT_EQ(options.Steps, 120);
  EXPECT_EQ(options.Seed, -7);
  EXPECT_EQ(options.InputFile, "in.txt");
  EXPECT_EQ(options.DialogsFile, "answers.txt");
  EXPECT_EQ(options.FramesDir, "out");
  EXPECT_EQ(options.FrameEvery, 10);
  EXPECT_TRUE(options.Trace);
  EXPECT_EQ(options.StoreFile, "s.sqlite");
  EXPECT_TRUE(options.RealTime);
  EXPECT_EQ(options.MaxStepsTime, 2.5);
  EXPECT_EQ(options.Game, "my game.vnt");
  ASSERT_TRUE(
      ParsePlayCommandLine({"--replay", "run.rec", "--steps", "5", "g.vnt"}, options, error))
      << error;
  EXPECT_EQ(options.ReplayFile, "run.rec");

  // "--" ends the options, so a game name may start with a dash. The object still holds the
  // earlier results when it goes in, and nothing of them may remain: the steps are unset and the
  // frame interval is back at 1.
  ASSERT_TRUE(ParsePlayCommandLine({"--", "-odd.vnt"}, options, error));
  EXPECT_EQ(options.Game, "-odd.vnt");
  EXPECT_FALSE(options.Steps);
  EXPECT_EQ(options.FrameEvery, 1);
  EXPECT_FALSE(options.Trace);
  EXPECT_FALSE(options.MaxStepsTime);

  ASSERT_TRUE(ParsePlayCommandLine({"--max-steps-time", "3", "g.vnt"}, options, error));
  EXPECT_EQ(options.MaxStepsTime, 3.0);
}

TEST(PlayOptions, BadCommandLinesEndWithStatus2) {
  struct Case {
    std::vector<std::string> Arguments;
    const char *Error;
  };
  // Values are separate words, so "--steps=5" is unknown as a whole. 4294967296 is 2 to the 32nd,
  // one more than 32 bits can hold.
  std::vector<Case> cases = {
      {{}, "no game file given"},
      {{"--trace"}, "no game file given"},
      {{"a.vnt", "b.vnt"}, "more than one game file: a.vnt and b.vnt"},
      {{"--fast", "a.vnt"}, "unknown option --fast"},
      {{"--steps=5", "a.vnt"}, "unknown option --steps=5"},
      {{"a.vnt", "--steps"}, "--steps needs a value"},
      {{"--steps", "-1", "a.vnt"}, "--steps needs a whole number from 0, not '-1'"},
      {{"--steps", "ten", "a.vnt"}, "--steps needs a whole number from 0, not 'ten'"},
      {{"--seed", "4294967296", "a.vnt"}, "--seed needs a whole number, not '4294967296'"},
      {{"--frames", "d", "--frame-every", "0", "a.vnt"},
       "--frame-every needs a whole number from 1, not '0'"},
      {{"--frame-every", "5", "a.vnt"}, "--frame-every needs --frames"},
      {{"--input", "", "a.vnt"}, "--input needs a value"},
      {{"a.vnt", "--max-steps-time"}, "--max-steps-time needs a value"},
      {{"--replay", "run.rec", "--input", "in.txt", "a.vnt"}, "--replay cannot go with --input"},
      {{"--dialogs", "d.txt", "--replay", "run.rec", "a.vnt"},
       "--replay cannot go with --dialogs"},
      {{"--replay", "run.rec", "--seed", "3", "a.vnt"}, "--replay cannot go with --seed"},
  };
  // strtod alone would take "1e9", "nan", " 2" and "0x1" as numbers, so the option needs a
  // stricter check than that.
  std::vector<std::string> seconds = {"0", "-1", "1s", "1e9", "nan", " 2", "0x1"};
  std::vector<std::string> secondsErrors;
  for (const std::string &value : seconds)
    secondsErrors.push_back("--max-steps-time needs a positive number of seconds, not '" + value +
                            "'");
  // Case keeps only a pointer, so all messages are stored before the first c_str() is taken: a
  // later push_back could move the strings and leave the pointers dangling.
  for (size_t i = 0; i < seconds.size(); ++i)
    cases.push_back({{"--max-steps-time", seconds[i], "a.vnt"}, secondsErrors[i].c_str()});
  for (const Case &c : cases) {
    PlayOptions options;
    std::string error;
    EXPECT_FALSE(ParsePlayCommandLine(c.Arguments, options, error)) << c.Error;
    EXPECT_EQ(error, c.Error);
    testing::internal::CaptureStderr();
    EXPECT_EQ(PreparePlay(c.Arguments, options), 2) << c.Error;
    EXPECT_NE(testing::internal::GetCapturedStderr().find(c.Error), std::string::npos);
  }
  PlayOptions options;
  // Help that was asked for is no error, so it goes to standard output with status 0.
  testing::internal::CaptureStdout();
  EXPECT_EQ(PreparePlay({"--help"}, options), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("usage: vnt play"), std::string::npos);
}

TEST(PlayOptions, BadScriptFilesEndWithStatus3NamingTheLine) {
  // The process number in the name keeps test runs side by side out of each other's files.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantor-play-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](const char *name, const char *text) {
    // The stream is a temporary and closes at the end of this statement, so the text is written
    // out before the path is handed on.
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  std::string input = write("input.txt", "1 keydown 37\n5 keyup 37\n");
  std::string answers = write("dialogs.txt", "yes\ntext hi\n");
  std::string badInput = write("bad-input.txt", "1 keydown 37\n\n2 press 37\n");
  std::string badAnswers = write("bad-dialogs.txt", "yes\nmaybe\n");
  // A pipe nobody writes to would block a reader for ever.
  std::string pipe = (dir / "pipe").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

  PlayOptions options;
  // The test writes no g.vnt, yet the status is -1: a missing game file is not noticed at this
  // stage.
  EXPECT_EQ(PreparePlay({"--input", input, "--dialogs", answers, "g.vnt"}, options), -1);
  EXPECT_EQ(options.Input.size(), 2u);
  ASSERT_EQ(options.Answers.size(), 2u);
  EXPECT_EQ(options.Answers[1].Text, "hi");

  struct Case {
    std::vector<std::string> Arguments;
    std::string Error;
  };
  const Case cases[] = {
      {{"--input", badInput, "g.vnt"}, badInput + ":3: unknown event 'press'"},
      {{"--input", input, "--dialogs", badAnswers, "g.vnt"},
       badAnswers + ":2: unknown answer 'maybe'"},
      {{"--dialogs", (dir / "missing.txt").string(), "g.vnt"},
       "cannot read the dialogs file " + (dir / "missing.txt").string() +
           ": No such file or directory"},
      // Only regular files are read: a folder, a device or a pipe is refused at once.
      {{"--input", dir.string(), "g.vnt"},
       "cannot read the input file " + dir.string() + ": Is a directory"},
      {{"--dialogs", dir.string(), "g.vnt"},
       "cannot read the dialogs file " + dir.string() + ": Is a directory"},
      {{"--input", "/dev/zero", "g.vnt"},
       "cannot read the input file /dev/zero: not a regular file"},
      {{"--dialogs", pipe, "g.vnt"}, "cannot read the dialogs file " + pipe + ": not a regular file"},
  };
  for (const Case &c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(PreparePlay(c.Arguments, options), 3) << c.Error;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vnt play: " + c.Error + "\n");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
