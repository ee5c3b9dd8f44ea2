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
  const char *base = getenv("TMPDIR");
  std::string pattern =
      (base && *base ? std::string(base) : std::string("/tmp")) + "/vantor-XXXXXX";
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
