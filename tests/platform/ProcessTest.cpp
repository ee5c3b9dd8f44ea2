#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// The number of a process that has ended.
pid_t EndedProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A player killed past every handler (kill -9, the out-of-memory killer) leaves its folder;
// the next start removes it, and only such folders: ours by name, of a process that has
// ended, owned by this user, a real folder and not locked by a live player.
TEST(SystemProcess, FoldersOfEndedPlayersAreRemovedAtTheNextStart) {
  fs::path runtime = fs::temp_directory_path() / ("vantor-runtime-" + std::to_string(getpid()));
  fs::remove_all(runtime);
  fs::create_directories(runtime);
  std::string dead = std::to_string(EndedProcess()), alive = std::to_string(getpid());
  struct Case {
    std::string Name;
    bool Removed;
  } cases[] = {
      {"vantor-" + dead + "-aB3xYz", true},
      {"vantor-" + alive + "-aB3xYz", false},  // a live process
      {"vantor-" + dead + "-locked", false},   // a live player in another namespace
      {"vantor-" + dead + "-link", false},     // a link to a folder
      {"vantor-" + dead + "-file", false},     // not a folder
      {"vantor-aB3xYz", false},                // no process number in the name
      {"other-" + dead + "-aB3xYz", false},    // another program's
  };
  for (const Case &c : cases) {
    fs::path path = runtime / c.Name;
    if (c.Name.ends_with("-link")) {
      fs::create_directories(runtime / "target");
      std::ofstream(runtime / "target" / "kept") << "x";
      fs::create_directory_symlink(runtime / "target", path);
    } else if (c.Name.ends_with("-file")) {
      std::ofstream(path) << "x";
    } else {
      fs::create_directories(path / "sound");
      std::ofstream(path / "sound" / "s1.wav") << "RIFF";
    }
  }
  int lock = open((runtime / cases[2].Name).c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);

  const char *before = getenv("XDG_RUNTIME_DIR");
  std::string saved = before ? before : "";
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  {
    SystemProcess process;
    std::string folder = process.TemporaryFolder();
    EXPECT_EQ(fs::path(folder).parent_path(), runtime);
    EXPECT_TRUE(fs::path(folder).filename().string().starts_with("vantor-" + alive + "-"))
        << folder;
    for (const Case &c : cases)
      EXPECT_EQ(fs::exists(fs::symlink_status(runtime / c.Name)), !c.Removed) << c.Name;
    EXPECT_TRUE(fs::exists(runtime / "target" / "kept"));
    // A second player at the same time leaves the first one's folder alone.
    SystemProcess other;
    other.TemporaryFolder();
    EXPECT_TRUE(fs::is_directory(folder));
  }
  if (before)
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
  close(lock);
  fs::remove_all(runtime);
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
