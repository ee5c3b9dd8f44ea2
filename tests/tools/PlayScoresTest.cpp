// vnt play keeps a game's high scores in its --store file across runs, and a damaged file
// is reported and replaced instead of ending the run.

#include <algorithm>

#include "ToolTest.h"

namespace {

using namespace tooltest;

class PlayScores : public ToolTest {
 protected:
  std::string Game() {
    return PackOneRoomGame("scores", 5150, R"json([{"name": "obj_score", "Events": {"create": [
      {"number": 0, "actions": [{"ActionId": 34, "Arguments": [
        "show_message('best ' + highscore_name(1) + ' ' + string(highscore_value(1))); highscore_show(50)"
      ]}]}]}}])json");
  }
  CommandResult Play(const std::string &game, const std::string &name) {
    WriteBytes(Path("dialogs.txt"), "ok\nname " + name + "\n");
    return RunVnt("play", {"--steps", "0", "--store", Path("store.sqlite").string(), "--dialogs",
                           Path("dialogs.txt").string(), game});
  }
};

TEST_F(PlayScores, SurviveARestartAndADamagedStoreIsReplaced) {
  std::string game = Game();
  WriteBytes(Path("store.sqlite"), std::string(4096, 'x'));
  CommandResult first = Play(game, "Ann");
  EXPECT_EQ(first.Status, 0) << first.Err;
  EXPECT_EQ(first.Out, "message: best <nobody> 0\nhighscore: 50\n");
  EXPECT_NE(first.Err.find("moved to " + Path("store.sqlite.damaged").string()), std::string::npos)
      << first.Err;
  EXPECT_EQ(ReadBytes(Path("store.sqlite.damaged")), std::string(4096, 'x'));

  // The second run ties with the first and ranks below it.
  CommandResult second = Play(game, "Bob");
  EXPECT_EQ(second.Status, 0) << second.Err;
  EXPECT_EQ(second.Err, "");
  EXPECT_EQ(second.Out, "message: best Ann 50\nhighscore: 50\n");
  CommandResult third = Play(game, "Cy");
  EXPECT_EQ(third.Out, "message: best Ann 50\nhighscore: 50\n");
  CommandResult list = RunVnt("store", {"--store", Path("store.sqlite").string(), "list"});
  EXPECT_NE(list.Out.find("Name2"), std::string::npos) << list.Out;
  EXPECT_NE(list.Out.find("Bob"), std::string::npos) << list.Out;
}

// A store that cannot be written is said once, with its path and what it means; the game
// plays on as before.
TEST_F(PlayScores, AStoreThatCannotBeWrittenIsSaidOnce) {
  std::string game = Game();
  // Not even root may make a folder there.
  const std::string store = "/proc/sys/vantor-nowhere/store.sqlite";
  WriteBytes(Path("dialogs.txt"), "ok\nname Ann\n");
  CommandResult played = RunVnt("play", {"--steps", "0", "--store", store, "--dialogs",
                                         Path("dialogs.txt").string(), game});
  EXPECT_EQ(played.Status, 0) << played.Err;
  EXPECT_EQ(played.Out, "message: best <nobody> 0\nhighscore: 50\n");
  const std::string start = "vnt play: The store " + store + " cannot be made: ";
  EXPECT_EQ(played.Err.compare(0, start.size(), start), 0) << played.Err;
  const std::string end = ". High scores and stored values will not be kept.\n";
  ASSERT_GE(played.Err.size(), end.size());
  EXPECT_EQ(played.Err.substr(played.Err.size() - end.size()), end) << played.Err;
  EXPECT_EQ(std::count(played.Err.begin(), played.Err.end(), '\n'), 1) << played.Err;
}

}  // namespace
