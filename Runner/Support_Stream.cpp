#include "Support_Stream.h"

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

}  // namespace

bool ReadRegularFile(const std::string &path, size_t limit, std::vector<uint8_t> &bytes,
                     std::string &error) {
  // Not blocking, so that opening a pipe with no writer returns at once to be refused.
  int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) {
    error = std::strerror(errno);
    return false;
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
  if (ok) {
    // Only the size seen when opened is read, however the file grows meanwhile.
    bytes.assign(size_t(status.st_size), 0);
    size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = ::read(file, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = std::strerror(errno);
        ok = false;
        break;
      }
      if (n == 0) break;
      got += size_t(n);
    }
    bytes.resize(got);
  }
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

bool CStream::SaveToFile(const std::string &path, std::string *error) const {
  return WriteFileAtomically(path, bytes_.data(), bytes_.size(), error);
}

void CStream::Need(size_t count) const {
  if (count > bytes_.size() - position_) throw StreamError("read past the end of the stream");
}

void CStream::ReadBytes(void *into, size_t count) {
  Need(count);
  if (count) std::memcpy(into, bytes_.data() + position_, count);
  position_ += count;
}

std::vector<uint8_t> CStream::ReadByteVector(size_t count) {
  Need(count);
  std::vector<uint8_t> out(bytes_.begin() + position_, bytes_.begin() + position_ + count);
  position_ += count;
  return out;
}

int32_t CStream::ReadInt() {
  Need(4);
  int32_t v = int32_t(LoadLe32(bytes_.data() + position_));
  position_ += 4;
  return v;
}

double CStream::ReadReal() {
  Need(8);
  uint64_t bits = uint64_t(LoadLe32(bytes_.data() + position_)) |
                  uint64_t(LoadLe32(bytes_.data() + position_ + 4)) << 32;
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
  std::string s(reinterpret_cast<const char *>(bytes_.data() + position_), size_t(n));
  position_ += size_t(n);
  return s;
}

std::unique_ptr<CStream> CStream::ReadBlock() {
  int32_t n = ReadInt();
  if (n <= 0) return std::make_unique<CStream>();
  return std::make_unique<CStream>(ReadByteVector(size_t(n)));
}

void CStream::WriteBytes(const void *from, size_t count) {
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
