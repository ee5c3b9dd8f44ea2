#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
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

// Starts the `vnt` program itself in `folder`, for what must not happen inside the test
// (a kill, an end of the process); its output goes to the files named, else nowhere.
inline pid_t StartVntProgram(const fs::path &folder, const std::vector<std::string> &arguments,
                             const fs::path &out = {}, const fs::path &err = {}) {
  std::vector<std::string> words{std::string(VANTOR_BINARY_DIR) + "/vnt"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char *> argv;
  for (std::string &word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    auto send = [](int stream, const fs::path &path) {
      int file = ::open(path.empty() ? "/dev/null" : path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                        0644);
      ::dup2(file, stream);
    };
    send(1, out);
    send(2, err);
    if (::chdir(folder.c_str()) == 0) ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

// Waits for a program started above: its exit status, or -1 when a signal ended it.
inline int FinishVntProgram(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

  // Packs a game of one room holding one instance of the first of `objects` (the JSON of
  // objects.json) and returns the game file's path.
  std::string PackOneRoomGame(const std::string &name, int gameId, const std::string &objects) {
    fs::path project = Path(name);
    WriteBytes(project / "project.json", R"({"format": 1, "game_id": )" + std::to_string(gameId) +
                                             R"(, "last_instance_id": 100001, "room_order": [0]})");
    WriteBytes(
        project / "rooms.json",
        R"([{"name": "room_main", "Instances": [{"x": 0, "y": 0, "object_index": 0, "id": 100001}]}])");
    WriteBytes(project / "objects.json", objects);
    return Pack(project, name + ".vnt");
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
