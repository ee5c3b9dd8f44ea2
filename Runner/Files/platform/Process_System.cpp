#include "platform/Process_System.h"

#include <filesystem>

std::string SystemProcess::WorkingDirectory() {
  std::error_code error;
  std::string path = std::filesystem::current_path(error).string();
  return error ? std::string() : path;
}
