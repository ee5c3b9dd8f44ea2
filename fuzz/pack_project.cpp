// Any project folder given to the pack tool must pack or be refused with a message: no
// crash, no hang, no read outside a buffer. The input is the folder as a list of files,
// each a name line ("name\n"), a size line ("42\n") and that many bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Game_Write.h"
#include "Project_Format.h"
#include "platform/headless/Headless_Platform.h"

namespace {

namespace fs = std::filesystem;

std::string Line(const uint8_t *&at, const uint8_t *end) {
  std::string line;
  while (at < end && *at != '\n') line += char(*at++);
  if (at < end) ++at;
  return line;
}

// Names stay inside the folder and one level deep, as a project's are.
bool SafeName(const std::string &name) {
  if (name.empty() || name.size() > 64 || name[0] == '/' || name.back() == '/') return false;
  if (name.find("..") != std::string::npos) return false;
  return name.find('/') == name.rfind('/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const fs::path folder =
      fs::temp_directory_path() / ("vantor-fuzz-pack-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const uint8_t *at = data, *end = data + size;
  while (at < end) {
    std::string name = Line(at, end);
    std::string count = Line(at, end);
    size_t length = 0;
    for (char c : count) length = c >= '0' && c <= '9' && length < 1000000 ? length * 10 + size_t(c - '0') : length;
    length = std::min(length, size_t(end - at));
    if (!SafeName(name)) break;
    fs::path path = folder / name;
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(at), std::streamsize(length));
    at += length;
  }
  static HeadlessPlatform platform;
  CGameData game;
  try {
    ReadProject(folder, game);
    WriteGameFile(game);
  } catch (const ProjectError &) {
  }
  platform.Dialogs.Log.clear();  // one platform serves every input
  platform.Process.Log.clear();
  return 0;
}
