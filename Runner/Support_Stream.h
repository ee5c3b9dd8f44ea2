#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Raised when a read finds fewer bytes than it needs, or a file cannot be opened or
// written. Only the edges (loaders, savers) catch it.
class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StreamFile;

// The byte stream that every game-file record, saved game and embedded block passes
// through. It holds its bytes in memory: files are read whole when opened and written
// whole (through a temporary file and a rename) when saved, so a failed write never
// leaves half a file behind. A stream opened for reading through (OpenReadThrough) holds
// only a window of its file, so that a large file is never in memory twice, once read and
// once decoded.
class CStream {
 public:
  CStream() = default;
  explicit CStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // Reads a whole file; throws StreamError when it cannot be opened or read.
  static CStream OpenRead(const std::string &path);
  // The same file read as needed, front to back, a window at a time; large reads go
  // straight to their destination. The size seen when opened is the stream's size: a file
  // that shrinks meanwhile ends the stream early.
  static CStream OpenReadThrough(const std::string &path);
  // Writes all bytes to `path` atomically; false (with `error` filled) on failure.
  bool SaveToFile(const std::string &path, std::string *error = nullptr) const;

  int32_t ReadInt();
  double ReadReal();
  bool ReadBool();
  std::string ReadString();
  std::unique_ptr<CStream> ReadBlock();
  // A raw run of bytes, for the image decoders.
  void ReadBytes(void *into, size_t count);
  std::vector<uint8_t> ReadByteVector(size_t count);

  void WriteInt(int32_t value);
  void WriteReal(double value);
  void WriteBool(bool value);
  void WriteString(const std::string &value);
  // Writers of the authoring side (the pack tool); the player itself writes no blocks.
  void WriteBlock(const std::vector<uint8_t> &bytes);
  void WriteBytes(const void *from, size_t count);

  size_t Position() const { return position_; }
  void Seek(size_t position) { position_ = position <= Size() ? position : Size(); }
  size_t Size() const;
  size_t Remaining() const { return Size() - position_; }
  // The bytes of a stream in memory; a stream read through its file has them only there,
  // and throws StreamError.
  const std::vector<uint8_t> &Bytes() const;
  std::vector<uint8_t> TakeBytes();

 private:
  void Need(size_t count) const;
  // The next `count` bytes, which Need has allowed, readable in memory.
  const uint8_t *Fetch(size_t count);
  // The next `count` bytes into `into`, past the window for large ones.
  void CopyOut(void *into, size_t count);

  std::vector<uint8_t> bytes_;  // everything, or the window of a file read through
  size_t position_ = 0;
  std::shared_ptr<StreamFile> file_;
  size_t windowStart_ = 0;  // the file position of bytes_[0]
};

// Reads the whole regular file `path` when it holds at most `limit` bytes; false with
// `error` set, in the system's words, otherwise. Devices, pipes and folders are refused
// before anything is read from them, so no file name can block or exhaust memory.
bool ReadRegularFile(const std::string &path, size_t limit, std::vector<uint8_t> &bytes,
                     std::string &error);

// Files a process leaves behind carry its number in their names. The number at `text`
// (digits followed by '-'); 0 when there is none.
long ProcessNumberIn(const char *text);
// Whether process `pid` has ended. One this process cannot see (in another process
// namespace) counts as running: a lock the files' owner holds must then decide.
bool ProcessEnded(long pid);

// The largest game file or saved game read: sizes inside them are 32-bit.
inline constexpr size_t MaxStreamFileSize = size_t(INT32_MAX);

// A file that replaces its target whole or not at all, for writers that produce it
// piecewise. The bytes go to a hidden temporary file beside the target ("." + its name +
// ".part-" + a number), which Commit flushes to the disk and renames over the target, so a
// crash, a kill or a full disk at any moment leaves the old file or the new one, never a
// mix. A temporary left by a killed writer is ignored, and removed when the next write of
// the same target succeeds; the writer locks its own, so no live writer loses it. A link
// at the target's name is replaced by the new file, never written through.
class AtomicFile {
 public:
  AtomicFile() = default;
  // Abandons what is not committed.
  ~AtomicFile();
  AtomicFile(const AtomicFile &) = delete;
  AtomicFile &operator=(const AtomicFile &) = delete;

  // Starts a new content for `path`; false with `error` in the system's words.
  bool Open(const std::string &path, std::string *error = nullptr);
  // Appends; a failure is remembered and reported by Commit.
  void Write(const void *bytes, size_t size);
  // Puts the written bytes in place of the target; false (the target as it was) otherwise.
  bool Commit(std::string *error = nullptr);
  // Removes the temporary file; the target stays as it was.
  void Abandon();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  bool Fail(const std::string &what, int code, std::string *error);

  std::string path_, temp_;
  int fd_ = -1;
  int failure_ = 0;  // the first write's errno, 0 while all went well
};

// Writes `bytes` to `path` through an AtomicFile: the old file or the new one, never a mix.
bool WriteFileAtomically(const std::string &path, const void *bytes, size_t size,
                         std::string *error = nullptr);

// Copies the regular file `from` over `to` through an AtomicFile, so a kill during the copy
// leaves the old `to`; false with `error` in the system's words.
bool CopyFileAtomically(const std::string &from, const std::string &to,
                        std::string *error = nullptr);
