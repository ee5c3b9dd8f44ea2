#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
