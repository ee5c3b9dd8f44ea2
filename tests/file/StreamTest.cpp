#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Support_Stream.h"

namespace {

std::vector<uint8_t> Le32(int32_t v) {
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(uint32_t(v) >> 24)};
}

TEST(Stream, BooleansAreIntegersTrueOnlyAboveZero) {
  struct Case {
    int32_t stored;
    bool read;
  } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {INT32_MIN, false}};
  for (const Case &c : cases) {
    CStream stream(Le32(c.stored));
    EXPECT_EQ(stream.ReadBool(), c.read) << c.stored;
  }
  CStream out;
  out.WriteBool(true);
  EXPECT_EQ(out.Bytes(), (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST(Stream, RealsAreLittleEndianDoubles) {
  CStream out;
  out.WriteReal(1.0);
  out.WriteReal(-0.0);
  EXPECT_EQ(out.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x80}));
  CStream in(out.Bytes());
  EXPECT_EQ(in.ReadReal(), 1.0);
  double negativeZero = in.ReadReal();
  EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(Stream, EmptyStringsAndBlocksTakeFourBytes) {
  CStream out;
  out.WriteString("");
  out.WriteBlock({});
  out.WriteInt(77);
  EXPECT_EQ(out.Size(), 12u);
  CStream in(out.Bytes());
  EXPECT_EQ(in.ReadString(), "");
  auto block = in.ReadBlock();
  EXPECT_EQ(block->Size(), 0u);
  EXPECT_EQ(in.ReadInt(), 77);
}

TEST(Stream, StringsKeepEveryByteAndNegativeLengthsReadNothing) {
  std::string bytes("a\0\xE9\xFF", 4);
  CStream out;
  out.WriteString(bytes);
  CStream in(out.Bytes());
  EXPECT_EQ(in.ReadString(), bytes);

  std::vector<uint8_t> negative = Le32(-5);
  auto tail = Le32(9);
  negative.insert(negative.end(), tail.begin(), tail.end());
  CStream in2(negative);
  EXPECT_EQ(in2.ReadString(), "");
  EXPECT_EQ(in2.ReadInt(), 9);
}

TEST(Stream, BlocksAreIndependentStreamsAtPositionZero) {
  CStream out;
  out.WriteBlock({1, 0, 0, 0, 2, 0, 0, 0});
  out.WriteInt(3);
  CStream in(out.Bytes());
  auto block = in.ReadBlock();
  EXPECT_EQ(block->ReadInt(), 1);
  EXPECT_EQ(block->ReadInt(), 2);
  EXPECT_EQ(in.ReadInt(), 3);
}

TEST(Stream, ShortReadsRaiseAndLeaveNothingHalfRead) {
  CStream in(std::vector<uint8_t>{1, 2, 3});
  EXPECT_THROW(in.ReadInt(), StreamError);
  EXPECT_EQ(in.Position(), 0u);
  CStream lying(Le32(1000));  // a string that claims more bytes than there are
  EXPECT_THROW(lying.ReadString(), StreamError);
  CStream lyingBlock(Le32(INT32_MAX));
  EXPECT_THROW(lyingBlock.ReadBlock(), StreamError);
}

TEST(Stream, SavesReplaceFilesWholeAndReportFailures) {
  auto dir = std::filesystem::temp_directory_path() / ("vantor-stream-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "out.bin").string();
  CStream out;
  out.WriteString("first");
  ASSERT_TRUE(out.SaveToFile(path));
  CStream again;
  again.WriteInt(5);
  ASSERT_TRUE(again.SaveToFile(path));
  EXPECT_EQ(CStream::OpenRead(path).Bytes(), again.Bytes());
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

  std::string error;
  EXPECT_FALSE(out.SaveToFile((dir / "missing" / "x.bin").string(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(CStream::OpenRead(path).Bytes(), again.Bytes());
  EXPECT_THROW(CStream::OpenRead((dir / "none").string()), StreamError);
  std::filesystem::remove_all(dir);
}

std::string FileText(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AtomicFile, ReplacesOnlyWhenCommittedAndKeepsWhatTheOldFileWas) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vantor-atomic-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string path = (dir / "keep.txt").string();
  ASSERT_TRUE(WriteFileAtomically(path, "old", 3));
  ::chmod(path.c_str(), 0600);

  {
    AtomicFile file;
    ASSERT_TRUE(file.Open(path));
    file.Write("half", 4);
    // Until committed the old file is whole, and the new bytes are in a hidden file.
    EXPECT_EQ(FileText(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2);
  }  // abandoned
  EXPECT_EQ(FileText(path), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);

  // A temporary of a writer that is gone (no such process, its lock free) goes with the
  // next write; one whose writer still runs or holds its lock stays.
  fs::path dead = dir / ".keep.txt.part-999999999-0", live = dir / ".keep.txt.part-999999999-1",
           running = dir / (".keep.txt.part-" + std::to_string(::getpid()) + "-999");
  for (const fs::path &temp : {dead, live, running}) std::ofstream(temp) << "x";
  int held = ::open(live.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ASSERT_TRUE(WriteFileAtomically(path, "new", 3));
  ::close(held);
  EXPECT_EQ(FileText(path), "new");
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  std::string error;
  EXPECT_TRUE(CopyFileAtomically(path, (dir / "copy.txt").string(), &error)) << error;
  EXPECT_EQ(FileText(dir / "copy.txt"), "new");
  EXPECT_FALSE(CopyFileAtomically("/dev/zero", (dir / "copy.txt").string(), &error));
  EXPECT_EQ(error, "cannot copy /dev/zero: " + std::string(std::strerror(EINVAL)));
  EXPECT_FALSE(CopyFileAtomically((dir / "none").string(), (dir / "copy.txt").string()));
  EXPECT_EQ(FileText(dir / "copy.txt"), "new");
  fs::remove_all(dir);
}

// A link at the name written is replaced, so the file it points to stays as it was: a
// link planted in a shared folder cannot aim a write at somebody else's file. Another
// user's link in a world-writable sticky folder is not even replaced.
TEST(AtomicFile, ReplacesALinkInsteadOfWritingThroughIt) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vantor-links-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "victim.txt") << "theirs";
  struct Case {
    const char *name;
    bool copy;
  } cases[] = {{"written.txt", false}, {"copied.txt", true}};
  std::ofstream(dir / "source.txt") << "mine";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_symlink(dir / "victim.txt", dir / c.name);
    std::string target = (dir / c.name).string(), error;
    ASSERT_TRUE(c.copy ? CopyFileAtomically((dir / "source.txt").string(), target, &error)
                       : WriteFileAtomically(target, "mine", 4, &error))
        << error;
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(FileText(target), "mine");
    EXPECT_EQ(FileText(dir / "victim.txt"), "theirs");
  }

  // Only a privileged test can plant a link owned by somebody else.
  if (::geteuid() == 0) {
    fs::path shared = dir / "shared";
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 01777);
    fs::create_symlink(dir / "victim.txt", shared / "planted.txt");
    ASSERT_EQ(::lchown((shared / "planted.txt").c_str(), 65534, 65534), 0);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically((shared / "planted.txt").string(), "mine", 4, &error));
    EXPECT_EQ(error, "cannot replace another user's link " + (shared / "planted.txt").string() +
                         ": " + std::strerror(EPERM));
    EXPECT_TRUE(fs::is_symlink(shared / "planted.txt"));
    EXPECT_EQ(FileText(dir / "victim.txt"), "theirs");
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 1);
  }
  fs::remove_all(dir);
}

// A file read through its window gives what the whole file in memory gives: values that
// straddle the window's edge, runs longer than the window, a seek back into bytes already
// passed, and the end of the file where it was when opened.
TEST(Stream, ReadingThroughAFileGivesWhatReadingItWholeGives) {
  auto dir = std::filesystem::temp_directory_path() / ("vantor-through-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "large.bin").string();
  CStream out;
  std::vector<uint8_t> big(3 << 20);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7 + i / 4093);
  std::string filler((1 << 20) - 9, 'f');
  out.WriteString(filler);  // the real after the next int straddles the first window's end
  out.WriteInt(-123456789);
  out.WriteReal(2.5e-300);
  out.WriteBlock(big);
  out.WriteString("after the block");
  out.WriteBytes(big.data(), 100);
  ASSERT_TRUE(out.SaveToFile(path));

  for (bool through : {false, true}) {
    SCOPED_TRACE(through ? "read through" : "read whole");
    CStream in = through ? CStream::OpenReadThrough(path) : CStream::OpenRead(path);
    EXPECT_EQ(in.Size(), out.Size());
    EXPECT_EQ(in.ReadString(), filler);
    size_t mark = in.Position();
    EXPECT_EQ(in.ReadInt(), -123456789);
    EXPECT_EQ(in.ReadReal(), 2.5e-300);
    EXPECT_EQ(in.ReadBlock()->Bytes(), big);
    EXPECT_EQ(in.ReadString(), "after the block");
    in.Seek(mark);
    EXPECT_EQ(in.ReadInt(), -123456789);
    in.Seek(out.Size() - 100);
    EXPECT_EQ(in.ReadByteVector(100), std::vector<uint8_t>(big.begin(), big.begin() + 100));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_THROW(in.ReadInt(), StreamError);
  }

  // A file cut short after it was opened ends the stream where the bytes end.
  CStream cut = CStream::OpenReadThrough(path);
  std::filesystem::resize_file(path, 1 << 20);
  EXPECT_EQ(cut.ReadString(), filler);
  EXPECT_EQ(cut.ReadInt(), -123456789);
  EXPECT_THROW(cut.ReadReal(), StreamError);
  EXPECT_THROW(cut.Bytes(), StreamError);

  EXPECT_THROW(CStream::OpenReadThrough(dir.string()), StreamError);
  EXPECT_THROW(CStream::OpenReadThrough((dir / "none").string()), StreamError);
  std::filesystem::remove_all(dir);
}

}  // namespace
