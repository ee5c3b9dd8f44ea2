#include "Support_Stream.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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

long ProcessNumberIn(const char *text) {
  char *end = nullptr;
  long pid = std::strtol(text, &end, 10);
  return end == text || *end != '-' || pid <= 0 ? 0 : pid;
}

bool ProcessEnded(long pid) {
  return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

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

namespace {

std::string FolderOf(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TempPrefix(const std::string &path) {
  std::string folder = path.rfind('/') == std::string::npos ? "" : FolderOf(path) + "/";
  return folder + "." + NameOf(path) + ".part-";
}

// A rename is durable only once its folder is; a folder that cannot be synced (some file
// systems refuse) still holds the new file, so that is no failure of the write.
void SyncFolder(const std::string &folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Whether the process a temporary's name holds is gone. A number this process cannot see
// (another process namespace) passes; the lock then decides.
bool WriterGone(const char *number) {
  long pid = ProcessNumberIn(number);
  return pid == 0 || ProcessEnded(pid);
}

// Temporaries of the same target whose writers are gone: no such process, and their lock
// free (a live writer holds its lock from just after creating the file to the rename).
void RemoveAbandonedTemps(const std::string &path) {
  std::string folder = FolderOf(path);
  std::string prefix = "." + NameOf(path) + ".part-";
  DIR *dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent *entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    if (!WriterGone(entry->d_name + prefix.size())) continue;
    std::string temp = folder + "/" + entry->d_name;
    int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(temp.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

// Whether `link` (the link at `path`) lies in a world-writable sticky folder such as /tmp
// and belongs neither to this user nor to the folder's owner: the case the kernel's
// protected links guard against.
bool IsOthersLinkInSharedFolder(const std::string &path, const struct stat &link) {
  struct stat folder;
  if (::stat(FolderOf(path).c_str(), &folder) != 0) return false;
  bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

}  // namespace

AtomicFile::~AtomicFile() {
  Abandon();
}

bool AtomicFile::Fail(const std::string &what, int code, std::string *error) {
  if (error) *error = what + " " + path_ + ": " + std::strerror(code);
  Abandon();
  return false;
}

bool AtomicFile::Open(const std::string &path, std::string *error) {
  Abandon();
  path_ = path;
  failure_ = 0;
  // A link is replaced itself, never written through: a link planted in a shared folder
  // would otherwise aim the write at a file of whoever the link points to. Replacing
  // another user's link there is refused too, as the kernel refuses to follow it.
  struct stat existing;
  bool exists = ::lstat(path.c_str(), &existing) == 0;
  if (exists && S_ISLNK(existing.st_mode) && IsOthersLinkInSharedFolder(path, existing))
    return Fail("cannot replace another user's link", EPERM, error);
  // Process-wide numbers, so that two writers of one process never share a name.
  static std::atomic<uint64_t> next{0};
  std::string prefix = TempPrefix(path_) + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = prefix + std::to_string(next++);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    int code = errno;
    temp_.clear();
    return Fail("cannot create", code, error);
  }
  ::flock(fd_, LOCK_EX);
  // The new file keeps the permissions of the one it replaces.
  if (exists && S_ISREG(existing.st_mode)) ::fchmod(fd_, existing.st_mode & 07777);
  return true;
}

void AtomicFile::Write(const void *bytes, size_t size) {
  if (fd_ < 0 || failure_) return;
  const uint8_t *p = static_cast<const uint8_t *>(bytes);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failure_ = errno;
      return;
    }
    p += n;
    size -= size_t(n);
  }
}

bool AtomicFile::Commit(std::string *error) {
  if (fd_ < 0) return Fail("cannot write", EBADF, error);
  if (failure_) return Fail("cannot write", failure_, error);
  if (::fsync(fd_) != 0) return Fail("cannot write", errno, error);
  if (::rename(temp_.c_str(), path_.c_str()) != 0) return Fail("cannot replace", errno, error);
  temp_.clear();
  // Closing drops the lock only now, when the name is gone, so no cleaner takes it.
  ::close(fd_);
  fd_ = -1;
  SyncFolder(FolderOf(path_));
  RemoveAbandonedTemps(path_);
  return true;
}

void AtomicFile::Abandon() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool WriteFileAtomically(const std::string &path, const void *bytes, size_t size,
                         std::string *error) {
  AtomicFile file;
  if (!file.Open(path, error)) return false;
  file.Write(bytes, size);
  return file.Commit(error);
}

bool CopyFileAtomically(const std::string &from, const std::string &to, std::string *error) {
  int source = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  auto fail = [&](int code) {
    if (error) *error = "cannot copy " + from + ": " + std::strerror(code);
    if (source >= 0) ::close(source);
    return false;
  };
  if (source < 0) return fail(errno);
  struct stat status;
  if (::fstat(source, &status) != 0) return fail(errno);
  if (!S_ISREG(status.st_mode)) return fail(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
  AtomicFile copy;
  if (!copy.Open(to, error)) {
    ::close(source);
    return false;
  }
  std::vector<uint8_t> buffer(size_t(1) << 16);
  for (;;) {
    ssize_t n = ::read(source, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    if (n == 0) break;
    copy.Write(buffer.data(), size_t(n));
  }
  ::close(source);
  return copy.Commit(error);
}
