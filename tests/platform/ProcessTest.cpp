#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
