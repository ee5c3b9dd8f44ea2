#include "platform/Platform.h"

namespace {

Platform current;

// A platform without files: nothing is found and nothing can be written.
class NoFiles : public IFiles {
 public:
  FileKind Kind(const std::string &, bool) override { return FileKind::Missing; }
  bool Read(const std::string &name, size_t, std::vector<uint8_t> &, std::string &error) override {
    error = "no files: " + name;
    return false;
  }
  std::unique_ptr<IFileWriter> Create(const std::string &name, std::string *error) override {
    if (error) *error = "no files: " + name;
    return nullptr;
  }
  bool Remove(const std::string &) override { return false; }
  bool Rename(const std::string &, const std::string &) override { return false; }
  bool Copy(const std::string &, const std::string &) override { return false; }
  std::string FolderOf(const std::string &) override { return {}; }
  std::string StoreLocation() override { return {}; }
};

}  // namespace

Platform &CurrentPlatform() {
  return current;
}

void SetCurrentPlatform(const Platform &platform) {
  // Copies the pointers, not the objects, which must outlive their use here. The message count is
  // replaced as well.
  current = platform;
}

void ShowMessage(const std::string &text) {
  // Counted even without dialogs, so callers comparing the count before and after still see that a
  // message was raised.
  ++current.MessagesShown;
  if (current.Dialogs) current.Dialogs->ShowMessage(text);
}

IFiles &GameFiles() {
  // Static, so the returned reference stays valid after the call.
  static NoFiles none;
  return current.Files ? *current.Files : none;
}

bool GameWindowActive() {
  return !current.Window || current.Window->IsActive();
}

std::string TemporaryFolder() {
  return current.Process ? current.Process->TemporaryFolder() : std::string();
}
