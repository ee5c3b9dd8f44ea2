#include "Support_Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

uint32_t LoadLe32(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLe32(uint8_t *p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The open file descriptor of a regular file of at most `limit` bytes, and its size then;
// -1 with `error` set otherwise.
int OpenRegularFile(const std::string &path, size_t limit, size_t &size, std::string &error) {
  // Not blocking, so that opening a pipe with no writer returns at once to be refused.
  int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) {
    error = std::strerror(errno);
    return -1;
  }
  struct stat status;
  bool ok = ::fstat(file, &status) == 0;
  if (!ok) {
    error = std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    error = std::strerror(EISDIR);
    ok = false;
  } else if (!S_ISREG(status.st_mode)) {
    error = "not a regular file";
    ok = false;
  } else if (uint64_t(status.st_size) > limit) {
    error = std::strerror(EFBIG);
    ok = false;
  }
  if (!ok) {
    ::close(file);
    return -1;
  }
  size = size_t(status.st_size);
  return file;
}

// Up to `count` bytes from `offset` on (fewer only at the end of the file); -1 with errno set
// on a failure.
ssize_t ReadAt(int file, void *into, size_t count, size_t offset) {
  size_t got = 0;
  while (got < count) {
    ssize_t n = ::pread(file, static_cast<uint8_t *>(into) + got, count - got, off_t(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += size_t(n);
  }
  return ssize_t(got);
}

// Reads beyond this go straight to their destination; smaller ones through a window this
// large.
constexpr size_t WindowSize = size_t(1) << 20;

}  // namespace

struct StreamFile {
  int Descriptor = -1;
  size_t Size = 0;
  std::string Path;
  ~StreamFile() {
    if (Descriptor >= 0) ::close(Descriptor);
  }
};

namespace {

// A read that failed (got < 0, errno set) or found the file shorter than when it was opened.
[[noreturn]] void ReadFailed(const StreamFile &file, ssize_t got) {
  throw StreamError(got < 0 ? "cannot read " + file.Path + ": " + std::strerror(errno)
                            : "read past the end of the stream");
}

}  // namespace

bool ReadRegularFile(const std::string &path, size_t limit, std::vector<uint8_t> &bytes,
                     std::string &error) {
  size_t size = 0;
  int file = OpenRegularFile(path, limit, size, error);
  if (file < 0) return false;
  // Only the size seen when opened is read, however the file grows meanwhile.
  bytes.assign(size, 0);
  ssize_t got = ReadAt(file, bytes.data(), bytes.size(), 0);
  bool ok = got >= 0;
  if (ok)
    bytes.resize(size_t(got));
  else
    error = std::strerror(errno);
  ::close(file);
  if (!ok) bytes.clear();
  return ok;
}

CStream CStream::OpenRead(const std::string &path) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadRegularFile(path, MaxStreamFileSize, bytes, error))
    throw StreamError("cannot read " + path + ": " + error);
  return CStream(std::move(bytes));
}

CStream CStream::OpenReadThrough(const std::string &path) {
  auto file = std::make_shared<StreamFile>();
  std::string error;
  file->Descriptor = OpenRegularFile(path, MaxStreamFileSize, file->Size, error);
  if (file->Descriptor < 0) throw StreamError("cannot read " + path + ": " + error);
  file->Path = path;
  CStream stream;
  stream.file_ = std::move(file);
  return stream;
}

size_t CStream::Size() const {
  return file_ ? file_->Size : bytes_.size();
}

const std::vector<uint8_t> &CStream::Bytes() const {
  if (file_) throw StreamError(file_->Path + " is read through, not held");
  return bytes_;
}

std::vector<uint8_t> CStream::TakeBytes() {
  if (file_) throw StreamError(file_->Path + " is read through, not held");
  return std::move(bytes_);
}

const uint8_t *CStream::Fetch(size_t count) {
  if (!file_) return bytes_.data() + position_;
  if (position_ >= windowStart_ && count <= bytes_.size() &&
      position_ - windowStart_ <= bytes_.size() - count)
    return bytes_.data() + (position_ - windowStart_);
  // Need has checked the size seen when opened; a shorter file now ends the stream here.
  size_t length = std::min(std::max(count, WindowSize), file_->Size - position_);
  bytes_.resize(length);
  windowStart_ = position_;
  ssize_t got = ReadAt(file_->Descriptor, bytes_.data(), length, position_);
  if (got < 0 || size_t(got) < count) {
    bytes_.clear();
    ReadFailed(*file_, got);
  }
  bytes_.resize(size_t(got));
  return bytes_.data();
}

void CStream::CopyOut(void *into, size_t count) {
  Need(count);
  if (count == 0) return;
  if (!file_ || count < WindowSize) {
    std::memcpy(into, Fetch(count), count);
    position_ += count;
    return;
  }
  // What the window holds, then the rest straight from the file: the window never grows to
  // the size of a large record.
  auto *to = static_cast<uint8_t *>(into);
  if (position_ >= windowStart_ && position_ - windowStart_ < bytes_.size()) {
    size_t held = std::min(count, bytes_.size() - (position_ - windowStart_));
    std::memcpy(to, bytes_.data() + (position_ - windowStart_), held);
    to += held;
    position_ += held;
    count -= held;
  }
  if (count == 0) return;
  ssize_t got = ReadAt(file_->Descriptor, to, count, position_);
  if (got < 0 || size_t(got) < count) ReadFailed(*file_, got);
  position_ += count;
}

bool CStream::SaveToFile(const std::string &path, std::string *error) const {
  return WriteFileAtomically(path, bytes_.data(), bytes_.size(), error);
}

void CStream::Need(size_t count) const {
  if (count > Size() - position_) throw StreamError("read past the end of the stream");
}

void CStream::ReadBytes(void *into, size_t count) {
  CopyOut(into, count);
}

std::vector<uint8_t> CStream::ReadByteVector(size_t count) {
  Need(count);
  std::vector<uint8_t> out(count);
  CopyOut(out.data(), count);
  return out;
}

int32_t CStream::ReadInt() {
  Need(4);
  int32_t v = int32_t(LoadLe32(Fetch(4)));
  position_ += 4;
  return v;
}

double CStream::ReadReal() {
  Need(8);
  const uint8_t *p = Fetch(8);
  uint64_t bits = uint64_t(LoadLe32(p)) | uint64_t(LoadLe32(p + 4)) << 32;
  position_ += 8;
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

bool CStream::ReadBool() { return ReadInt() > 0; }

std::string CStream::ReadString() {
  int32_t n = ReadInt();
  if (n <= 0) return {};
  Need(size_t(n));
  std::string s(size_t(n), '\0');
  CopyOut(s.data(), size_t(n));
  return s;
}

std::unique_ptr<CStream> CStream::ReadBlock() {
  int32_t n = ReadInt();
  if (n <= 0) return std::make_unique<CStream>();
  return std::make_unique<CStream>(ReadByteVector(size_t(n)));
}

void CStream::WriteBytes(const void *from, size_t count) {
  if (file_) throw StreamError(file_->Path + " is read through, not written");
  const uint8_t *p = static_cast<const uint8_t *>(from);
  if (position_ == bytes_.size()) {
    bytes_.insert(bytes_.end(), p, p + count);
  } else {
    if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, p, count);
  }
  position_ += count;
}

void CStream::WriteInt(int32_t value) {
  uint8_t b[4];
  StoreLe32(b, uint32_t(value));
  WriteBytes(b, 4);
}

void CStream::WriteReal(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  uint8_t b[8];
  StoreLe32(b, uint32_t(bits));
  StoreLe32(b + 4, uint32_t(bits >> 32));
  WriteBytes(b, 8);
}

void CStream::WriteBool(bool value) { WriteInt(value ? 1 : 0); }

void CStream::WriteString(const std::string &value) {
  WriteInt(int32_t(value.size()));
  WriteBytes(value.data(), value.size());
}

void CStream::WriteBlock(const std::vector<uint8_t> &bytes) {
  WriteInt(int32_t(bytes.size()));
  WriteBytes(bytes.data(), bytes.size());
}

bool WriteFileAtomically(const std::string &path, const void *bytes, size_t size,
                         std::string *error) {
  auto fail = [&](const std::string &what) {
    if (error) *error = what + " " + path + ": " + std::strerror(errno);
    return false;
  };
  std::string temp = path + ".tmp" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create");
  const uint8_t *p = static_cast<const uint8_t *>(bytes);
  size_t left = size;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      errno = saved;
      return fail("cannot write");
    }
    p += n;
    left -= size_t(n);
  }
  bool synced = ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && synced) {
    synced = false;
    saved = errno;
  }
  if (!synced) {
    ::unlink(temp.c_str());
    errno = saved;
    return fail("cannot write");
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return fail("cannot replace");
  }
  return true;
}
