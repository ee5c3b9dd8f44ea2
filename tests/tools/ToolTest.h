#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"

namespace tooltest {

namespace fs = std::filesystem;

struct CommandResult {
  int Status = -1;
  std::string Out, Err;
};

// Runs a vnt subcommand in this process, as `vnt NAME ARGUMENTS...` would.
inline CommandResult RunVnt(const std::string &name, const std::vector<std::string> &arguments) {
  CommandResult result;
  for (const VntCommand &command : VntCommands()) {
    if (name != command.Name) continue;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    result.Status = command.Run(arguments);
    result.Out = testing::internal::GetCapturedStdout();
    result.Err = testing::internal::GetCapturedStderr();
  }
  return result;
}

inline std::string ReadBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteBytes(const fs::path &path, const std::string &bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Bytes(const std::vector<uint8_t> &bytes) {
  return {bytes.begin(), bytes.end()};
}

inline fs::path ProjectFolder(const std::string &name) {
  return fs::path(VANTOR_TEST_DATA) / "tools" / "projects" / name;
}

// A fresh folder for each test, removed afterwards.
class ToolTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("vnt-test-" + std::to_string(::getpid()) + "-" +
                                        info->test_suite_name() + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Path(const std::string &name) const { return dir_ / name; }

  // Packs a project folder and returns the game file's path.
  std::string Pack(const fs::path &project, const std::string &name) {
    std::string game = Path(name).string();
    CommandResult result = RunVnt("pack", {project.string(), "-o", game});
    EXPECT_EQ(result.Status, 0) << result.Err;
    return game;
  }

  fs::path Dump(const std::string &game, const std::string &name) {
    fs::path project = Path(name);
    CommandResult result = RunVnt("dump", {game, "-o", project.string()});
    EXPECT_EQ(result.Status, 0) << result.Err;
    return project;
  }

  std::string Info(const std::string &game) {
    CommandResult result = RunVnt("info", {game});
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    return result.Out;
  }

  fs::path dir_;
};

}  // namespace tooltest
