#include "platform/Process_System.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>

SystemProcess::~SystemProcess() {
  if (temporaryFolder_.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(temporaryFolder_, error);
}

std::string SystemProcess::TemporaryFolder() {
  if (triedTemporaryFolder_) return temporaryFolder_;
  triedTemporaryFolder_ = true;
  // The user's runtime folder when the session has one (private, cleaned at logout), else
  // the system's temporary folder.
  std::string base = "/tmp";
  for (const char *variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char *value = getenv(variable);
    if (value && *value && std::filesystem::is_directory(value)) {
      base = value;
      break;
    }
  }
  std::string pattern = base + "/vantor-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data())) temporaryFolder_ = name.data();
  return temporaryFolder_;
}

std::string SystemProcess::WorkingDirectory() {
  std::error_code error;
  std::string path = std::filesystem::current_path(error).string();
  return error ? std::string() : path;
}
