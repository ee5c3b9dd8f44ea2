#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Process_System.h"

namespace {

namespace fs = std::filesystem;

// The temporary folder is the process's own: made once, private, and gone with the
// process together with what was put into it.
TEST(SystemProcess, TemporaryFolderIsPrivateAndRemovedAtTheEnd) {
  std::string folder;
  {
    SystemProcess process;
    folder = process.TemporaryFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(process.TemporaryFolder(), folder);
    ASSERT_TRUE(fs::is_directory(folder));
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::ofstream(fs::path(folder) / "a1") << "strip";
    SystemProcess other;
    EXPECT_NE(other.TemporaryFolder(), folder);
  }
  EXPECT_FALSE(fs::exists(folder));
}

// Game text never reaches a shell: the command line becomes words, quotes group them, and
// nothing is expanded.
TEST(SystemProcess, CommandLinesSplitIntoWordsWithoutAShell) {
  struct Case {
    const char *line;
    std::vector<std::string> words;
  } cases[] = {
      {"notepad readme.txt", {"notepad", "readme.txt"}},
      {"  a\tb   c ", {"a", "b", "c"}},
      {"prog \"a b\" 'c d' e\"f g\"h", {"prog", "a b", "c d", "ef gh"}},
      {"prog \"\"", {"prog", ""}},
      {"prog $HOME `id` ; rm *", {"prog", "$HOME", "`id`", ";", "rm", "*"}},
      {"", {}},
  };
  for (const Case &c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST(SystemProcess, StartsProgramsDirectlyAndWaitsWhenAsked) {
  fs::path folder = fs::temp_directory_path() / ("vantor-start-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::path previous = fs::current_path();
  fs::current_path(folder);
  SystemProcess process;
  int waited = 0;
  // The words reach the program as they are: no shell expands them.
  EXPECT_TRUE(process.StartProgram("touch \"a b\" $HOME", true, [&] { ++waited; }));
  EXPECT_TRUE(fs::exists(folder / "a b"));
  EXPECT_TRUE(fs::exists(folder / "$HOME"));
  EXPECT_TRUE(process.StartProgram("sleep 0.2", true, [&] { ++waited; }));
  EXPECT_GE(waited, 2);  // the window's messages ran while the game waited
  EXPECT_FALSE(process.StartProgram("no-such-program-here", false, nullptr));
  EXPECT_FALSE(process.StartProgram("", false, nullptr));
  EXPECT_TRUE(process.StartProgram("true", false, nullptr));
  EXPECT_FALSE(process.OpenDocument("no-such-document.txt", ""));
  fs::current_path(previous);
  fs::remove_all(folder);
}

// A game opened from the desktop plays beside its file, or, when that folder cannot be
// written, in the player's own folder of games; started otherwise, where it was started.
TEST(SystemProcess, AGameFromTheDesktopPlaysInItsOwnFolder) {
  fs::path previous = fs::current_path();
  fs::path base = fs::temp_directory_path() / ("vantor-desktop-folder-" + std::to_string(getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "games");
  fs::create_directories(base / "installed");
  std::ofstream(base / "games/g.vnt") << "x";
  std::ofstream(base / "installed/g.vnt") << "x";
  fs::permissions(base / "installed", fs::perms::owner_write, fs::perm_options::remove);
  const char *data = getenv("XDG_DATA_HOME");
  std::string savedData = data ? data : "";
  setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
  fs::current_path(base);

  struct Case {
    const char *Variable;  // nullptr: not set
    std::string Game;
    fs::path Folder;
  };
  // Root may write anywhere but where the kernel forbids it.
  std::string unwritable = (base / "installed/g.vnt").string();
  if (access((base / "installed").c_str(), W_OK) == 0) unwritable = "/proc/sys/g.vnt";
  std::vector<Case> cases = {
      {nullptr, "games/g.vnt", base},
      {"other", "games/g.vnt", base},
      {"game", "games/g.vnt", base / "games"},
  };
  if (access(fs::path(unwritable).parent_path().c_str(), W_OK) != 0)
    cases.push_back({"game", unwritable, base / "data/vantor/games"});
  else
    ADD_FAILURE() << "no folder this user cannot write";
  for (const Case &test : cases) {
    SCOPED_TRACE(test.Game + " " + (test.Variable ? test.Variable : "(unset)"));
    fs::current_path(base);
    if (test.Variable)
      setenv("VANTOR_WORKING_FOLDER", test.Variable, 1);
    else
      unsetenv("VANTOR_WORKING_FOLDER");
    std::string game = test.Game;
    std::string entered = EnterDesktopPlayFolder(game);
    EXPECT_EQ(fs::current_path(), test.Folder);
    EXPECT_EQ(entered.empty(), test.Folder == base);
    // The game file is still found from the new folder.
    EXPECT_TRUE(fs::exists(game) || game == unwritable) << game;
  }
  unsetenv("VANTOR_WORKING_FOLDER");
  if (data)
    setenv("XDG_DATA_HOME", savedData.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  fs::current_path(previous);
  fs::permissions(base / "installed", fs::perms::owner_all, fs::perm_options::add);
  fs::remove_all(base);
}

}  // namespace
