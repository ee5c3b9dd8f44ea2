/*
 * Runs the eval and check commands as plain function calls, with string streams in place of the
 * terminal, and compares the exit status and the exact text. The fixture gives each test a
 * temporary folder, and WriteGame puts a small game file there for the tests that need one. The
 * same game comes in two forms, with and without syntax errors, so the check test can expect a
 * full list from one and silence from the other. Statuses follow one scheme: 0 for success, 1 for
 * a failed expression, check or load, 2 for a bad command line.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "Game_Write.h"
#include "Script_Commands.h"

namespace {

struct Result {
  int Status;
  std::string Out, Err;
};

Result Eval(const CommandArguments &arguments) {
  std::ostringstream out, err;
  int status = EvalCommand(arguments, out, err);
  return {status, out.str(), err.str()};
}

Result Check(const CommandArguments &arguments) {
  std::ostringstream out, err;
  int status = CheckCommand(arguments, out, err);
  return {status, out.str(), err.str()};
}

class ScriptCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart; tests within one process
    // reuse the name, which works because TearDown removes the folder.
    dir_ = std::filesystem::temp_directory_path() / ("vantor-vnt-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::unique_ptr<CAction> Action(int id, std::vector<std::string> arguments) {
    auto action = std::make_unique<CAction>();
    action->ActionId = id;
    action->Arguments = std::move(arguments);
    return action;
  }

  // A game with a script "double" and an object "player" whose code has the errors the
  // tests look for.
  std::string WriteGame(bool withErrors) {
    CGameData game;
    game.ModeWord = 2;
    game.Rooms.Set(0, "room0", std::make_unique<CRoom>());
    game.RoomOrder.Rooms = {0};
    auto script = std::make_unique<CScript>();
    script->Source = "return argument0 * 2";
    game.Scripts.Set(0, "double", std::move(script));
    auto broken = std::make_unique<CScript>();
    // The \n after \r takes a column of its own: ) is the 12th character of its line but is
    // expected at column 13, while after the lone \r in the step code } is expected at its plain
    // column 18.
    broken->Source = withErrors ? "a = 1\r\nif a { b = ) }" : "a = 1";
    // Index 1 stays empty, so the commands also meet a gap in the script list.
    game.Scripts.Set(2, "broken", std::move(broken));
    auto object = std::make_unique<CObject>();
    CEvent *step = object->GetEvent(3, 0);
    step->Actions.push_back(Action(34, {withErrors ? "x = 1\rwhile 0 { y = (2 }" : "x = 1"}));
    step->Actions.push_back(Action(18, {"Hello ... (world"}));  // a plain message text
    step->Actions.push_back(Action(4, {"10", withErrors ? "x +" : "x + 1"}));
    CEvent *key = object->GetEvent(5, 37);
    // The error expected for this action is at argument 1, column 5, which is where ) stands in "x
    // = )", not in the argument alone.
    key->Actions.push_back(Action(35, {"x", withErrors ? ")" : "3"}));
    key->Actions.push_back(Action(1, {"010000000", "speed"}));  // the flags are a raw text
    game.Objects.Set(1, "player", std::move(object));
    std::string path = (dir_ / "game.vnt").string();
    // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failed write
    // the test goes on with the path.
    EXPECT_TRUE(WriteGameFile(game).SaveToFile(path));
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(ScriptCommands, EvalPrintsTheValue) {
  EXPECT_EQ(Eval({"1 + 2 * 3"}).Out, "7\n");
  // Seventeen significant digits, enough to read the same double back.
  EXPECT_EQ(Eval({"0.1"}).Out, "0.10000000000000001\n");
  EXPECT_EQ(Eval({"--", "-0"}).Out, "-0\n");
  EXPECT_EQ(Eval({"--", "-(1/3)"}).Out, "-0.33333333333333331\n");
  // The expression holds a single backslash; backslash, \r and \n are printed as escapes, so a
  // value stays on one line.
  EXPECT_EQ(Eval({"'a\\b' + chr(13) + chr(10)"}).Out, "a\\\\b\\r\\n\n");
  EXPECT_EQ(Eval({"string_upper('abc')"}).Status, 0);
  EXPECT_EQ(Eval({"pi"}).Out, "3.1415926535897931\n");
}

// Relative file names mean the same in headless runs as in the player.
TEST_F(ScriptCommands, EvalSeesTheProcessWorkingDirectory) {
  EXPECT_EQ(Eval({"working_directory"}).Out, std::filesystem::current_path().string() + "\n");
}

TEST_F(ScriptCommands, EvalPrintsTheExpressionReportOnError) {
  Result result = Eval({"1 + 'a'"});
  EXPECT_EQ(result.Status, 1);
  // The report goes to the output stream with its \r escaped. Positions count from 1: 7 is the
  // last character of the expression, as 13 is below.
  EXPECT_EQ(result.Out, "error: in expression:1 + 'a'\\rat position 7: Wrong type of arguments.\n");
  result = Eval({"unknown_thing"});
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Out,
            "error: in expression:unknown_thing\\rat position 13: Unknown variable or function: "
            "unknown_thing\n");
}

TEST_F(ScriptCommands, EvalKnowsTheGamesNamesAndScripts) {
  std::string path = WriteGame(false);
  // double(21) is 42, and player stands for its object index, 1.
  EXPECT_EQ(Eval({"--game", path, "double(21) + player"}).Out, "43\n");
  // room0 is index 0, so this is -(2 * 2).
  EXPECT_EQ(Eval({"--game", path, "--", "-double(room0 + 2)"}).Out, "-4\n");
  Result missing = Eval({"--game", (dir_ / "none.vnt").string(), "1"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Out, "message: Cannot find the game file.\n");
}

TEST_F(ScriptCommands, EvalCommandLine) {
  EXPECT_EQ(Eval({}).Status, 2);
  EXPECT_EQ(Eval({"-1"}).Status, 2);  // an option, unless after --
  EXPECT_EQ(Eval({"--frobnicate", "1"}).Status, 2);
  EXPECT_EQ(Eval({"1", "2"}).Status, 2);
  EXPECT_EQ(Eval({"--", "1", "2"}).Status, 2);
  EXPECT_EQ(Eval({"--game"}).Status, 2);
  Result help = Eval({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("usage: vnt eval"), std::string::npos);
  EXPECT_EQ(Eval({"--", "--help"}).Status, 1);  // an expression, and a bad one
}

TEST_F(ScriptCommands, CheckListsEverySyntaxErrorWithItsPlace) {
  // Scripts come before objects, and actions and arguments count from 1. The message text at
  // action 2 has an unclosed parenthesis yet must not be listed.
  Result result = Check({WriteGame(true)});
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Out,
            "script broken: line 2, column 13: Unexpected symbol\n"
            "object player, Step Event, action 1, argument 1: line 2, column 18: ) expected.\n"
            "object player, Step Event, action 3, argument 2: line 1, column 3: Unexpected "
            "symbol\n"
            "object player, Keyboard Event for <Left>, action 1, argument 1: line 1, column 5: "
            "Unexpected symbol\n");
  Result clean = Check({WriteGame(false)});
  EXPECT_EQ(clean.Status, 0);
  EXPECT_EQ(clean.Out, "");
}

TEST_F(ScriptCommands, CheckCommandLine) {
  EXPECT_EQ(Check({}).Status, 2);
  EXPECT_EQ(Check({"a.vnt", "b.vnt"}).Status, 2);
  EXPECT_EQ(Check({"--what"}).Status, 2);
  EXPECT_EQ(Check({"--help"}).Status, 0);
  Result missing = Check({(dir_ / "none.vnt").string()});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Out, "message: Cannot find the game file.\n");
}

}  // namespace
