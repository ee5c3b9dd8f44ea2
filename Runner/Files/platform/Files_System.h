#pragma once

#include "platform/Platform_Files.h"

// The machine's own files, for the player and for headless runs alike, so that relative
// names mean the same in both: the process's working folder, which a game opened from the
// desktop sets to its own (EnterDesktopPlayFolder). Writes go through a hidden temporary
// beside the target that is flushed to the disk and renamed over it (AtomicFile).
class SystemFiles : public IFiles {
 public:
  FileKind Kind(const std::string &name, bool followLinks = true) override;
  bool Read(const std::string &name, size_t limit, std::vector<uint8_t> &bytes,
            std::string &error) override;
  std::unique_ptr<IFileWriter> Create(const std::string &name, std::string *error) override;
  bool Remove(const std::string &name) override;
  bool Rename(const std::string &from, const std::string &to) override;
  bool Copy(const std::string &from, const std::string &to) override;
  std::string FolderOf(const std::string &name) override;
  // $XDG_CONFIG_HOME/vantor/store.sqlite, or ~/.config/vantor/store.sqlite.
  std::string StoreLocation() override;
};
