#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A new content for a file. Its bytes replace the named file whole when committed, so that
// a kill or a full disk at any moment leaves the old file or the new one; dropped without
// a commit, it leaves the named file as it was.
class IFileWriter {
 public:
  virtual ~IFileWriter() = default;
  // Appends; a failure is remembered and reported by Commit.
  virtual void Write(const void *bytes, size_t size) = 0;
  // Puts the written bytes in place of the named file; false, with `error` in the
  // system's words, when the named file is still the old one.
  virtual bool Commit(std::string *error = nullptr) = 0;
};

// What a name stands for.
enum class FileKind { Missing, Regular, Folder, Link, Other };

// Every file the core writes or reads for a game passes through here: saved games, text
// files, screen saves, the files it tests, deletes, renames and copies, a splash screen's
// file. Names are resolved as the player resolves them: a relative name against the
// folder the game plays in.
class IFiles {
 public:
  virtual ~IFiles() = default;
  // What the name stands for, after following links unless `followLinks` is false (then
  // a link is Link). Missing also when the name cannot be looked at.
  virtual FileKind Kind(const std::string &name, bool followLinks = true) = 0;
  // The whole regular file when it holds at most `limit` bytes; false, with `error` in the
  // system's words, otherwise. Folders, devices and pipes are refused unread.
  virtual bool Read(const std::string &name, size_t limit, std::vector<uint8_t> &bytes,
                    std::string &error) = 0;
  // Starts a new content for the name; null, with `error` filled, when it cannot start.
  virtual std::unique_ptr<IFileWriter> Create(const std::string &name,
                                              std::string *error = nullptr) = 0;
  // Each true when done; a failure changes nothing.
  virtual bool Remove(const std::string &name) = 0;
  virtual bool Rename(const std::string &from, const std::string &to) = 0;
  // The copy replaces `to` whole, as a written file does.
  virtual bool Copy(const std::string &from, const std::string &to) = 0;
  // The folder the name lies in, in full, for messages that must say where.
  virtual std::string FolderOf(const std::string &name) = 0;
  // Where the per-user store (the registry's stand-in) is kept; empty for a store in
  // memory.
  virtual std::string StoreLocation() = 0;
};

// Writes `bytes` as the whole new content of `name` through `files`; false, with `error`
// filled, when the old content is still in place.
bool WriteWholeFile(IFiles &files, const std::string &name, const void *bytes, size_t size,
                    std::string *error = nullptr);
