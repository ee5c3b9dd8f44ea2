/*
 * Implements the dump command: reads the command line, refuses a target that is in use, loads the
 * game and writes it as a project folder. The target is tested before the load, so a wrong DIR is
 * reported without reading the game. Usage errors return 2, other failures 1.
 */
#include <unistd.h>

#include <cstdio>

#include "Command_Line.h"
#include "Project_Format.h"
#include "Runner_Load.h"
#include "platform/headless/Headless_Platform.h"

namespace fs = std::filesystem;

namespace {

const char *const DumpUsage =
    "usage: vnt dump GAME.vnt -o DIR\n"
    "\n"
    "Writes the game file GAME.vnt as a project folder DIR (docs/project-format.md),\n"
    "which 'vnt pack' turns back into the same file. DIR must not exist or be empty.\n";

int Fail(const std::string &text) {
  std::fprintf(stderr, "vnt dump: %s\n", text.c_str());
  return 1;
}

// The project is written into a hidden folder beside DIR and renamed into place at the
// end, so that a failure never leaves half a project behind.
int WriteProjectFolder(const CGameData &game, fs::path target) {
  target = fs::absolute(target).lexically_normal();
  // A trailing slash leaves an empty file name: /work/out/ becomes /work/out, and the stage is
  // then /work/.out.dump123 for process 123.
  if (target.filename().empty()) target = target.parent_path();
  // The stage shares the target's parent so that the final rename normally stays within one file
  // system, which a rename requires.
  fs::path stage = target.parent_path() /
                   ("." + target.filename().string() + ".dump" + std::to_string(::getpid()));
  try {
    fs::create_directories(target.parent_path());
    fs::remove_all(stage);
    fs::create_directory(stage);
    WriteProject(game, stage);
    fs::rename(stage, target);  // replaces an empty DIR
  } catch (const std::exception &failure) {
    // The overload with an error code does not throw, so trouble while cleaning up cannot replace
    // the failure being reported.
    std::error_code ignored;
    fs::remove_all(stage, ignored);
    return Fail(failure.what());
  }
  return 0;
}

}  // namespace

int RunDump(const CommandArguments &arguments) {
  CommandLine line;
  if (int status = ReadCommandLine("dump", DumpUsage, arguments, {"-o"}, "game file", line);
      status >= 0)
    return status;
  const std::string &path = line.Operands[0];
  const fs::path dir = line.Values["-o"];

  std::error_code status;
  if (fs::exists(dir, status) && !(fs::is_directory(dir, status) && fs::is_empty(dir, status)))
    return Fail(dir.string() + " exists and is not an empty folder");

  CGameData game;
  HeadlessPlatform platform;
  std::string reason;
  if (!LoadGameFile(path, game, &reason)) {
    std::fprintf(stderr, "vnt dump: %s: %s\n", path.c_str(), reason.c_str());
    return 1;
  }
  for (const std::string &message : platform.Dialogs.Log)
    std::fprintf(stderr, "%s\n", message.c_str());
  return WriteProjectFolder(game, dir);
}
