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

// The largest game file or saved game read: sizes inside them are 32-bit.
inline constexpr size_t MaxStreamFileSize = size_t(INT32_MAX);

// Writes `bytes` to `path` so that a crash or a full disk leaves either the old file or
// the new one, never a mix: a temporary file beside it is written, flushed and renamed.
bool WriteFileAtomically(const std::string &path, const void *bytes, size_t size,
                         std::string *error = nullptr);
