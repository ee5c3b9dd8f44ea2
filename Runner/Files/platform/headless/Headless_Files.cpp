/*
 * Implements the file interface on a map from name to content, with a counter that can cut off all
 * further changes. Operations that change something pass through MemoryFiles::Write, which counts
 * them and says whether they may still happen. A writer gathers its pieces privately and puts them
 * in the map only on Commit.
 */
#include "platform/headless/Headless_Files.h"

namespace {

class MemoryWriter : public IFileWriter {
 public:
  MemoryWriter(MemoryFiles &files, std::string name) : files_(files), name_(std::move(name)) {}

  void Write(const void *bytes, size_t size) override {
    if (!files_.Write()) {
      failed_ = true;
      return;
    }
    content_.append(static_cast<const char *>(bytes), size);
  }
  bool Commit(std::string *error) override {
    // The commit is a counted write of its own, so a kill can fall between the last piece and the
    // commit; the old content then stays.
    if (failed_ || !files_.Write()) {
      if (error) *error = "cannot write " + name_ + ": killed";
      return false;
    }
    files_.Files[name_] = std::move(content_);
    return true;
  }

 private:
  MemoryFiles &files_;
  std::string name_;
  std::string content_;
  bool failed_ = false;
};

}  // namespace

bool MemoryFiles::Write() {
  if (Killed()) return false;
  // With KillAtWrite(2) the first call counts to 1 and succeeds, the second counts to 2 and fails.
  // Later calls fail without counting.
  ++writes_;
  return !Killed();
}

FileKind MemoryFiles::Kind(const std::string &name, bool) {
  return !Killed() && Files.count(name) ? FileKind::Regular : FileKind::Missing;
}

bool MemoryFiles::Read(const std::string &name, size_t limit, std::vector<uint8_t> &bytes,
                       std::string &error) {
  auto found = Files.find(name);
  if (Killed() || found == Files.end() || found->second.size() > limit) {
    error = "cannot read " + name;
    return false;
  }
  bytes.assign(found->second.begin(), found->second.end());
  return true;
}

std::unique_ptr<IFileWriter> MemoryFiles::Create(const std::string &name, std::string *error) {
  if (Killed()) {
    if (error) *error = "cannot create " + name + ": killed";
    return nullptr;
  }
  return std::make_unique<MemoryWriter>(*this, name);
}

bool MemoryFiles::Remove(const std::string &name) {
  // The name is looked up first, so removing a missing file does not count as a write.
  return Files.count(name) && Write() && Files.erase(name);
}

bool MemoryFiles::Rename(const std::string &from, const std::string &to) {
  auto found = Files.find(from);
  if (found == Files.end() || !Write()) return false;
  // The content is moved out before the erase, which ends the iterator's life; this also lets a
  // file be renamed to its own name.
  std::string content = std::move(found->second);
  Files.erase(found);
  Files[to] = std::move(content);
  return true;
}

bool MemoryFiles::Copy(const std::string &from, const std::string &to) {
  auto found = Files.find(from);
  if (found == Files.end() || !Write()) return false;
  Files[to] = found->second;
  return true;
}

std::string MemoryFiles::FolderOf(const std::string &name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? "." : name.substr(0, slash);
}
