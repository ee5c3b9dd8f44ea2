/*
 * Builds small games in memory, writes them as files in a folder of its own and loads them back,
 * checking what a player would see. WriteGameFile makes the bytes, LoadGameFile reads them, and
 * PrepareGame is the second step, which needs the loaded game. The headless platform records
 * window captions and dialog messages, and the tests compare those records along with the return
 * values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "Game_Write.h"
#include "Runner_Load.h"
#include "platform/headless/Headless_Platform.h"

namespace {

class Loading : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("vantor-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The file name is fixed, so a second call in one test replaces the first file. Extra bytes go
  // after the complete game.
  std::string Write(const CGameData &game, std::vector<uint8_t> extra = {}) {
    CStream stream = WriteGameFile(game);
    std::vector<uint8_t> bytes = stream.TakeBytes();
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    std::string path = (dir_ / "game.vnt").string();
    // EXPECT_TRUE, because gtest's ASSERT macros work only in functions that return void.
    EXPECT_TRUE(CStream(bytes).SaveToFile(path));
    return path;
  }

  static CGameData OneRoomGame(int32_t modeWord) {
    CGameData game;
    game.ModeWord = modeWord;
    game.GameId = 4242;
    game.Rooms.Set(0, "first", std::make_unique<CRoom>());
    game.RoomOrder.Rooms = {0};
    return game;
  }

  std::filesystem::path dir_;
  HeadlessPlatform platform_;
};

TEST_F(Loading, DebugModeAnnouncesEverySectionInFileOrder) {
  std::string path = Write(OneRoomGame(1), {0xDE, 0xAD});  // trailing bytes are ignored
  CGameData game;
  ASSERT_TRUE(LoadGameFile(path, game));
  EXPECT_TRUE(game.DebugMode);
  EXPECT_EQ(game.GameId, 4242);
  EXPECT_EQ(platform_.LoadingWindow.Texts,
            (std::vector<std::string>{"Loading", "Loading sounds", "Loading sprites",
                                      "Collision structure", "Loading backgrounds",
                                      "Loading scripts", "Loading objects", "Loading rooms",
                                      "Loading help", "Loading room order"}));
  EXPECT_TRUE(platform_.Dialogs.Log.empty());

  // PrepareGame hides the window but its recorded texts remain, so the last caption can still be
  // read afterwards.
  ASSERT_TRUE(PrepareGame(game));
  EXPECT_FALSE(platform_.LoadingWindow.Visible);
  EXPECT_EQ(platform_.LoadingWindow.Texts.back(), "Preparing sounds and graphics");
}

TEST_F(Loading, NormalModeShowsNoSectionNames) {
  std::string path = Write(OneRoomGame(2));
  CGameData game;
  ASSERT_TRUE(LoadGameFile(path, game));
  EXPECT_FALSE(game.DebugMode);
  for (const std::string &text : platform_.LoadingWindow.Texts) EXPECT_EQ(text, "");
}

TEST_F(Loading, MissingFilesAndRoomlessGamesAreRefusedWithTheirMessages) {
  CGameData game;
  EXPECT_FALSE(LoadGameFile((dir_ / "nothing.vnt").string(), game));
  EXPECT_FALSE(LoadGameFile(dir_.string(), game));  // a folder cannot be opened as a file

  CGameData roomless = OneRoomGame(2);
  // Room 0 exists and stands second, but the order begins with -1. Loading accepts that;
  // PrepareGame is what refuses it.
  roomless.RoomOrder.Rooms = {-1, 0};
  ASSERT_TRUE(LoadGameFile(Write(roomless), game));
  EXPECT_FALSE(PrepareGame(game));
  // The log gathers the messages of all three refusals, so their order here is the order of the
  // calls above.
  EXPECT_EQ(platform_.Dialogs.Log,
            (std::vector<std::string>{"message: Cannot find the game file.",
                                      "message: Cannot open the game file.",
                                      "message: Game has no rooms?"}));
}

TEST_F(Loading, OnlyRegularFilesAreReadAndAnEmptyOneIsNoGame) {
  std::string pipe = (dir_ / "pipe.vnt").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::string empty = (dir_ / "empty.vnt").string();
  ASSERT_TRUE(CStream().SaveToFile(empty));
  std::string three = (dir_ / "three.vnt").string();
  // Three bytes are fewer than one 32-bit integer takes.
  ASSERT_TRUE(CStream({0x91, 0xD5, 0x12}).SaveToFile(three));
  struct Case {
    std::string Path;
    std::string Message;
  };
  // An endless device or a pipe without writer would otherwise be read for ever.
  const Case cases[] = {{"/dev/zero", "message: Cannot open the game file."},
                        {pipe, "message: Cannot open the game file."},
                        {empty, "message: This is not a vantor file."},
                        {three, "message: This is not a vantor file."}};
  for (const Case &c : cases) {
    // The whole log is compared below, so the previous case's message has to go first.
    platform_.Dialogs.Log.clear();
    CGameData game;
    EXPECT_FALSE(LoadGameFile(c.Path, game)) << c.Path;
    EXPECT_EQ(platform_.Dialogs.Log, std::vector<std::string>{c.Message}) << c.Path;
  }
}

}  // namespace
