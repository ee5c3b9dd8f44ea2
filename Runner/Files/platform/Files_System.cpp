/*
 * Carries out file requests on the real file system, reporting failures through results and error
 * texts. A new content passes through a writer that Create opens and Commit puts in place;
 * WriteWholeFile runs that whole sequence on whichever IFiles it is given.
 */
#include "platform/Files_System.h"

#include <filesystem>
#include <system_error>

#include "Support_Stream.h"
#include "platform/Process_System.h"

namespace {

class AtomicWriter : public IFileWriter {
 public:
  bool Open(const std::string &name, std::string *error) { return file_.Open(name, error); }
  void Write(const void *bytes, size_t size) override { file_.Write(bytes, size); }
  bool Commit(std::string *error) override { return file_.Commit(error); }

 private:
  AtomicFile file_;
};

}  // namespace

bool WriteWholeFile(IFiles &files, const std::string &name, const void *bytes, size_t size,
                    std::string *error) {
  // A null writer means that nothing was started, and Create has already filled the error.
  std::unique_ptr<IFileWriter> writer = files.Create(name, error);
  if (!writer) return false;
  writer->Write(bytes, size);
  // Write returns nothing, so this result is the only word on whether the bytes arrived.
  return writer->Commit(error);
}

FileKind SystemFiles::Kind(const std::string &name, bool followLinks) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Link can come only from symlink_status; status follows links, so a link whose target is gone
  // counts as Missing.
  fs::file_status status = followLinks ? fs::status(name, error) : fs::symlink_status(name, error);
  if (error) return FileKind::Missing;
  switch (status.type()) {
    case fs::file_type::not_found:
    case fs::file_type::none:
      return FileKind::Missing;
    case fs::file_type::regular:
      return FileKind::Regular;
    case fs::file_type::directory:
      return FileKind::Folder;
    case fs::file_type::symlink:
      return FileKind::Link;
    default:
      return FileKind::Other;
  }
}

bool SystemFiles::Read(const std::string &name, size_t limit, std::vector<uint8_t> &bytes,
                       std::string &error) {
  return ReadRegularFile(name, limit, bytes, error);
}

std::unique_ptr<IFileWriter> SystemFiles::Create(const std::string &name, std::string *error) {
  auto writer = std::make_unique<AtomicWriter>();
  // A writer that could not open is destroyed here, so callers only get one that is ready for
  // Write.
  if (!writer->Open(name, error)) return nullptr;
  return writer;
}

bool SystemFiles::Remove(const std::string &name) {
  std::error_code error;
  // False also when there was nothing to remove. An empty folder is removed like a file.
  return std::filesystem::remove(name, error);
}

bool SystemFiles::Rename(const std::string &from, const std::string &to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return !error;
}

bool SystemFiles::Copy(const std::string &from, const std::string &to) {
  return CopyFileAtomically(from, to);
}

std::string SystemFiles::FolderOf(const std::string &name) {
  std::error_code ignored;
  // The name need not exist: with /play as the working folder, "saves/a.txt" gives "/play/saves".
  // If the absolute path cannot be formed, the result is empty.
  return std::filesystem::absolute(name, ignored).parent_path().string();
}

std::string SystemFiles::StoreLocation() {
  return PlayerStorePath();
}
