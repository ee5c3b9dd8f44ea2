#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/Platform_Files.h"

// Files kept in memory, by name as the game gives it, for tests. Every write is counted
// (each piece written, each commit, removal, rename and copy), and the files can be cut
// off after any one of them as a kill would cut them: from then on every operation fails
// and changes nothing, so a test sees exactly what a kill at that write leaves behind.
class MemoryFiles : public IFiles {
 public:
  std::map<std::string, std::string> Files;

  // Writes counted so far.
  int64_t Writes() const { return writes_; }
  // The process "dies" just before the `write`-th write counted (1 for the first), which
  // therefore never happens; a negative number never.
  void KillAtWrite(int64_t write) { killAt_ = write; }
  bool Killed() const { return killAt_ >= 0 && writes_ >= killAt_; }

  FileKind Kind(const std::string &name, bool followLinks = true) override;
  bool Read(const std::string &name, size_t limit, std::vector<uint8_t> &bytes,
            std::string &error) override;
  std::unique_ptr<IFileWriter> Create(const std::string &name, std::string *error) override;
  bool Remove(const std::string &name) override;
  bool Rename(const std::string &from, const std::string &to) override;
  bool Copy(const std::string &from, const std::string &to) override;
  std::string FolderOf(const std::string &name) override;
  std::string StoreLocation() override { return {}; }

  // Counts one write; false when the kill has come, before or at this write.
  bool Write();

 private:
  int64_t writes_ = 0;
  int64_t killAt_ = -1;
};
