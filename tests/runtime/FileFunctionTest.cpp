// The file and registry functions of games: reading lines and reals, writing, the one open file,
// secure mode, written files that appear only when closed, and the game's registry key.

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "RuntimeWorld.h"
#include "graphics/Graphics_Main.h"
#include "runtime/Function_File.h"
#include "runtime/Run_State.h"
#include "script/Function_Registry.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own, made the current one, inside a base folder that
// "../" reaches.
class FileFunctions : public RuntimeWorld {
 protected:
  // The current folder is saved before it is changed, because TearDown returns to it. The file
  // state is reset last, so that no open file or remembered secure mode from an earlier test
  // reaches this one.
  void SetUp() override {
    RuntimeWorld::SetUp();
    // The process id and the test's name keep the folders of different tests and of runs at the
    // same time apart.
    base_ = fs::temp_directory_path() /
            ("vantor-files-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_ / "work");
    previous_ = fs::current_path();
    fs::current_path(base_ / "work");
    ResetFileState();
  }
  // The reset comes first because it puts a file still open for writing in its place, which must
  // happen while the folder exists. The current folder is left before the base folder is deleted.
  void TearDown() override {
    ResetFileState();
    SetGameRunning(false);
    fs::current_path(previous_);
    fs::remove_all(base_);
    RuntimeWorld::TearDown();
  }

  // The result as text: a string quoted with ', a real in %g; then "!" and each report.
  std::string Call(const std::string &name, std::vector<RValue> arguments = {}) {
    int32_t number = LookUpFunction(name);
    EXPECT_GE(number, 0) << name;
    // The count passed below comes from the registry, not from the test, so the arguments are
    // filled up with default values to the maximum. A call that gives too few then still reads
    // existing elements.
    arguments.resize(MaxFunctionArguments);
    RValue result;
    SetGameRunning(true);  // an abort of the report before would end the game
    // Reports gather in the log, so it is emptied here to keep those of earlier calls out of this
    // result.
    platform.Dialogs.Log.clear();
    int32_t count = FunctionArgumentCount(number);
    EXPECT_TRUE(CallFunction(number, nullptr, nullptr, arguments.data(), count, result)) << name;
    std::string text;
    // Only an opening quote is written, so the text abc becomes 'abc and an empty string is a lone
    // quote. That keeps the string 5 apart from the real 5.
    if (result.IsString()) {
      text = "'" + result.Str.str();
    } else {
      char real[32];
      // %g keeps six significant digits: -1234.5678 comes out as -1234.57. A test of the exact
      // value must look at it elsewhere.
      std::snprintf(real, sizeof real, "%g", result.Real);
      text = real;
    }
    for (const std::string &line : platform.Dialogs.Log) {
      // The log holds line breaks in escaped form, so the pattern is four visible characters:
      // backslash, r, backslash, r. The message is what follows the last such pair, hence the 4
      // added; a line without the pair is taken whole.
      size_t message = line.rfind("\\r\\r");
      text += "!" + (message == std::string::npos ? line : line.substr(message + 4));
    }
    return text;
  }
  static RValue S(const std::string &text) { return RValue(text); }

  static void Put(const fs::path &path, const std::string &bytes) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next line reads it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A missing file gives an empty string, just as an empty one does, so use fs::exists where the
  // difference matters.
  static std::string Get(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Every file under the base folder with its bytes, and every link with where it leads.
  std::map<std::string, std::string> Snapshot() const {
    // Two of these maps compare equal only if the files, their bytes and the links are the same.
    // Folders are not recorded, so an added empty one would go unnoticed.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(base_)) {
      // Lexically: relative() would name a link by where it leads.
      std::string name = entry.path().lexically_relative(base_).string();
      // Links must be tested first: is_regular_file follows a link, so one leading to a file would
      // be recorded as a copy of that file's bytes.
      if (entry.is_symlink())
        files[name] = "-> " + fs::read_symlink(entry).string();
      else if (entry.is_regular_file())
        files[name] = Get(entry.path());
    }
    return files;
  }
  // The mode is remembered after its first use, so writing the preference alone could have no
  // effect; the reset makes the next question read it again. The reset also ends a file that is
  // open.
  void SetSecureMode(bool on) {
    platform.Store->Write(PreferencesKey, SecureModeValue, int64_t(on ? 1 : 0));
    ResetFileState();
  }

  fs::path base_, previous_;
};

// The steps run in order on one opened file, so each result depends on where the step before
// stopped reading.
struct ReadCase {
  const char *Content;
  std::vector<std::pair<const char *, const char *>> Steps;  // function, result
};

// Reading a string stops before the line end and stays there: a second read gives an empty string
// until file_readln moves on. Reading a real skips blanks and line ends by itself, but the number
// must be followed by a blank, a line end or the end of text, so 12abc is an error while "12
// words" gives 12 first.
TEST_F(FileFunctions, ReadingFollowsLinesRealsAndTheEndOfText) {
  // The byte 1A ends the text even if more follows. Its literal is split before the b, since b is
  // a hexadecimal digit and would otherwise become part of the escape.
  const std::vector<ReadCase> cases = {
      {"first line\r\nsecond\nthird",
       {{"file_read_string", "'first line"},
        {"file_read_string", "'"},
        {"file_eof", "0"},
        {"file_readln", "0"},
        {"file_read_string", "'second"},
        {"file_readln", "0"},
        {"file_read_string", "'third"},
        {"file_eof", "1"},
        {"file_readln", "0"},
        {"file_read_string", "'"}}},
      {"  12 -3.5e2\r\n\t+.5 7E+0003\r\n-0.25",
       {{"file_read_real", "12"},
        {"file_read_real", "-350"},
        {"file_read_real", "0.5"},
        {"file_read_real", "7000"},
        {"file_eof", "0"},
        {"file_read_real", "-0.25"},
        {"file_eof", "1"},
        {"file_read_real", "0"}}},
      {"12 words", {{"file_read_real", "12"}, {"file_read_real", "0!Error reading read."}}},
      {"12abc", {{"file_read_real", "0!Error reading read."}}},
      {"1.5.5", {{"file_read_real", "0!Error reading read."}}},
      {"e5 -", {{"file_read_real", "0!Error reading read."}}},
      {"3\r\n4", {{"file_read_real", "3"}, {"file_readln", "0"}, {"file_read_real", "4"}}},
      {"a\x1A"
       "b\r\nc",
       {{"file_read_string", "'a"},
        {"file_eof", "1"},
        {"file_readln", "0"},
        {"file_read_string", "'"}}},
      {"\x1A", {{"file_eof", "1"}}},
      {"", {{"file_eof", "1"}, {"file_read_string", "'"}}},
  };
  for (const ReadCase &test : cases) {
    SCOPED_TRACE(test.Content);
    Put("in.txt", test.Content);
    EXPECT_EQ(Call("file_open_read", {S("in.txt")}), "0");
    for (const auto &[function, expected] : test.Steps)
      EXPECT_EQ(Call(function), expected) << function;
    EXPECT_EQ(Call("file_close"), "0");
  }
}

// Walks through the states a file can be in and checks that each function works in its own state
// and reports in the others. The calls in the loop build on each other and cannot be reordered
// freely.
TEST_F(FileFunctions, ReadingAndWritingNeedTheirStates) {
  const std::string notReading = "0!File not opened for reading.";
  const std::string notWriting = "0!File not opened for writing.";
  Put("in.txt", "line\r\n");
  // None open; one open for reading; a missing file closes the one that was open.
  for (const char *open : {"", "in.txt", "missing.txt"}) {
    SCOPED_TRACE(open);
    // For missing.txt this opens in.txt first, so that the failed opening below has an open file
    // to close.
    if (*open) Call("file_open_read", {S("in.txt")});
    if (std::string(open) == "missing.txt") {
      // The failed opening itself reports nothing; it shows only in the reads that follow. It must
      // not create the file either.
      EXPECT_EQ(Call("file_open_read", {S("missing.txt")}), "0");
      EXPECT_FALSE(fs::exists("missing.txt"));
    }
    bool reading = std::string(open) == "in.txt";
    // This takes "line" and leaves the line end. The real after it skips that, meets the end of
    // the text and gives 0 without a report, which is why file_eof answers 1 further down.
    EXPECT_EQ(Call("file_read_string"), reading ? "'line" : notReading);
    EXPECT_EQ(Call("file_read_real"), reading ? "0" : notReading);  // at the end: 0
    EXPECT_EQ(Call("file_readln"), reading ? "0" : notReading);
    // The report of file_eof is worded differently from that of the reading functions, so
    // notReading cannot be used here.
    EXPECT_EQ(Call("file_eof"), reading ? "1" : "0!File is not opened for reading.");
    EXPECT_EQ(Call("file_write_string", {S("x")}), notWriting);
    EXPECT_EQ(Call("file_write_real", {RValue(1.0)}), notWriting);
    EXPECT_EQ(Call("file_writeln"), notWriting);
    Call("file_close");
  }
  Call("file_open_write", {S("out.txt")});
  EXPECT_EQ(Call("file_read_string"), notReading);
  EXPECT_EQ(Call("file_eof"), "0!File is not opened for reading.");
}

TEST_F(FileFunctions, OnlyRegularFilesOpenForReading) {
  // A device or a pipe without writer would be read for ever; a folder cannot be read.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  fs::create_directory("folder");
  for (const char *name : {"/dev/zero", "pipe", "folder"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Call("file_open_read", {S(name)}), "0");
    EXPECT_EQ(Call("file_read_string"), "0!File not opened for reading.");
  }
}

// The width is fixed: a minus or a blank, one digit, the point, 14 decimals, E, the exponent's
// sign and four exponent digits make 1+1+1+14+1+1+4 = 23. The last case rounds to 15 digits and
// carries into the exponent, giving 1 with E+0017.
TEST_F(FileFunctions, RealsAreWrittenInTheTwentyThreeCharacterForm) {
  const std::vector<std::pair<double, const char *>> cases = {
      {1, " 1.00000000000000E+0000"},
      {-2.5, "-2.50000000000000E+0000"},
      {0, " 0.00000000000000E+0000"},
      {123456.789, " 1.23456789000000E+0005"},
      {1e-300, " 1.00000000000000E-0300"},
      {-1.0 / 3, "-3.33333333333333E-0001"},
      {99999999999999999.0, " 1.00000000000000E+0017"}};
  for (const auto &[value, text] : cases) {
    Call("file_open_write", {S("out.txt")});
    EXPECT_EQ(Call("file_write_real", {RValue(value)}), "0");
    Call("file_close");
    EXPECT_EQ(Get("out.txt"), text);
    EXPECT_EQ(Get("out.txt").size(), 23u);
  }
  Call("file_open_write", {S("out.txt")});
  Call("file_write_string", {S("ab")});
  Call("file_writeln");
  Call("file_write_real", {RValue(2.0)});
  // The blank before the c matters for reading back: without it the number would run into a
  // letter, which is an error, as 12abc is above.
  Call("file_write_string", {S(" c")});
  Call("file_close");
  EXPECT_EQ(Get("out.txt"), "ab\r\n 2.00000000000000E+0000 c");
  // What was written reads back.
  Call("file_open_read", {S("out.txt")});
  EXPECT_EQ(Call("file_read_string"), "'ab");
  Call("file_readln");
  EXPECT_EQ(Call("file_read_real"), "2");
}

TEST_F(FileFunctions, AWrittenFileReplacesTheOldOneOnlyWhenClosed) {
  // Each way of ending a written file: closing, reopening, opening another for reading,
  // and the end of the game.
  const std::vector<std::pair<const char *, std::function<void()>>> ends = {
      {"close", [&] { Call("file_close"); }},
      {"reopen", [&] { Call("file_open_write", {S("other.txt")}); }},
      {"read", [&] { Call("file_open_read", {S("out.txt")}); }},
      {"game end", [] { ResetFileState(); }},
  };
  for (const auto &[how, end] : ends) {
    SCOPED_TRACE(how);
    Put("out.txt", "old");
    Call("file_open_write", {S("out.txt")});
    Call("file_write_string", {S("new")});
    // A run killed here leaves the old file whole.
    EXPECT_EQ(Get("out.txt"), "old");
    end();
    EXPECT_EQ(Get("out.txt"), "new");
    // After "reopen" and "read" another file is still open. It is closed before the folder is
    // listed, since the listing accepts just the two final names and would fail on a leftover
    // working file.
    Call("file_close");
    for (const fs::directory_entry &entry : fs::directory_iterator("."))
      EXPECT_TRUE(entry.path().filename() == "out.txt" || entry.path().filename() == "other.txt")
          << entry.path();
  }
}

// Writing and reading differ here: a file that cannot be written is reported at once, one that
// cannot be read only at the first read. The missing folder is not created in either case.
TEST_F(FileFunctions, AFileInAMissingFolderIsReportedAndNothingIsOpen) {
  EXPECT_EQ(Call("file_open_write", {S("nowhere/out.txt")}), "0!Cannot write file nowhere/out.txt");
  EXPECT_EQ(Call("file_write_string", {S("x")}), "0!File not opened for writing.");
  EXPECT_EQ(Call("file_close"), "0");
  EXPECT_FALSE(fs::exists("nowhere"));
  EXPECT_EQ(Call("file_open_read", {S("nowhere/in.txt")}), "0");
  EXPECT_EQ(Call("file_read_string"), "0!File not opened for reading.");
}

TEST_F(FileFunctions, ExistsDeleteRenameAndCopy) {
  Put("a.txt", "A");
  Put("b.txt", "B");
  EXPECT_EQ(Call("file_exists", {S("a.txt")}), "1");
  EXPECT_EQ(Call("file_exists", {S("c.txt")}), "0");
  // The target exists already and is overwritten without a report.
  EXPECT_EQ(Call("file_copy", {S("a.txt"), S("b.txt")}), "0");
  EXPECT_EQ(Get("b.txt"), "A");
  EXPECT_EQ(Call("file_rename", {S("b.txt"), S("c.txt")}), "0");
  EXPECT_EQ(Call("file_exists", {S("b.txt")}), "0");
  EXPECT_EQ(Get("c.txt"), "A");
  EXPECT_EQ(Call("file_delete", {S("c.txt")}), "0");
  EXPECT_EQ(Call("file_exists", {S("c.txt")}), "0");
  // Failures are silent.
  EXPECT_EQ(Call("file_delete", {S("c.txt")}), "0");
  EXPECT_EQ(Call("file_rename", {S("c.txt"), S("d.txt")}), "0");
  EXPECT_EQ(Call("file_copy", {S("c.txt"), S("d.txt")}), "0");
  EXPECT_EQ(Call("file_copy", {S("a.txt"), S("nowhere/d.txt")}), "0");
  // Neither the failed rename nor the failed copies may leave an empty target behind.
  EXPECT_EQ(Call("file_exists", {S("d.txt")}), "0");
}

// A null Report marks a function that secure mode leaves alone, whatever the name.
struct SecureCase {
  const char *Function;
  std::vector<const char *> Arguments;  // "N" stands for the name under test
  const char *Report;                   // "N" and "M" (the other argument) filled in
};

std::string Fill(std::string text, const std::string &name) {
  // Each round replaces the first N until none is left, so the name itself must contain no capital
  // N, or the loop would not end.
  for (size_t at; (at = text.find('N')) != std::string::npos;) text.replace(at, 1, name);
  return text;
}

// Runs 11 calls with 8 names, with secure mode off and on, which makes 176 combinations, each in a
// freshly built folder. Comparing snapshots from before and after shows whether a refusal really
// came before anything was touched.
TEST_F(FileFunctions, SecureModeRefusesPathsHiddenNamesAndLinksForEveryWrite) {
  ASSERT_TRUE(SetUpDisplay(false, false, false, true, 40, 30));  // something to screen-save
  const char *write = "In secure mode you cannot write file N";
  // Renaming and copying are listed twice, with the name under test once as source and once as
  // target, because either one alone must lead to the refusal.
  const std::vector<SecureCase> cases = {
      {"file_open_write", {"N"}, write},
      {"game_save", {"N"}, write},
      {"screen_save", {"N"}, write},
      {"screen_save_part", {"N", "0", "0", "8", "8"}, write},
      {"file_delete", {"N"}, "In Secure mode you cannot delete file N"},
      {"file_rename", {"N", "new.txt"}, "In Secure mode you cannot rename file N into new.txt"},
      {"file_rename", {"plain.txt", "N"}, "In Secure mode you cannot rename file plain.txt into N"},
      {"file_copy", {"N", "new.txt"}, "In Secure mode you cannot copy file N to new.txt"},
      {"file_copy", {"plain.txt", "N"}, "In Secure mode you cannot copy file plain.txt to N"},
      {"file_open_read", {"N"}, nullptr},
      {"file_exists", {"N"}, nullptr},
  };
  // link.txt leads to the file above the current folder, as one planted beside a game would.
  const std::vector<std::pair<const char *, bool>> names = {
      {"a.txt", false},    {"sub/a.txt", true}, {"sub\\a.txt", true}, {"../a.txt", true},
      {"..\\a.txt", true}, {"..", true},        {".bashrc", true},    {"link.txt", true}};
  for (bool secure : {false, true}) {
    for (const SecureCase &test : cases) {
      for (const auto &[name, refusedName] : names) {
        SCOPED_TRACE(std::string(secure ? "secure " : "") + test.Function + " " + name);
        // This also deletes the current folder of the process, so the folder must be entered again
        // after it is rebuilt; relative names would otherwise lead nowhere.
        fs::remove_all(base_);
        fs::create_directories(base_ / "work" / "sub");
        fs::current_path(base_ / "work");
        // Each file holds its own name as its content, so copying one over another shows in the
        // snapshot. A backslash is an ordinary character in file names here, which makes sub\a.txt
        // a file of its own beside sub/a.txt.
        for (const char *file :
             {"plain.txt", "a.txt", "sub/a.txt", "sub\\a.txt", "../a.txt", "..\\a.txt", ".bashrc"})
          Put(file, file);
        fs::create_symlink("../a.txt", "link.txt");
        SetSecureMode(secure);
        std::map<std::string, std::string> before = Snapshot();
        std::vector<RValue> arguments;
        // An argument starting with a digit is passed as a real, as screen_save_part needs for its
        // rectangle. Names under test must therefore not start with a digit.
        for (const char *argument : test.Arguments)
          arguments.push_back(std::isdigit(argument[0]) ? RValue(double(std::atoi(argument)))
                                                        : S(Fill(argument, name)));
        std::string result = Call(test.Function, arguments);
        // A file opened for writing appears only when closed, so without this the snapshot below
        // would miss the change made by file_open_write.
        Call("file_close");
        // All three must hold: a.txt is allowed in secure mode, ../a.txt is allowed outside it,
        // and file_exists is allowed for both. The check after this looks for "ecure" because the
        // reports spell the word with a small and a capital s.
        bool refused = secure && refusedName && test.Report;
        // Other failures (say, ".." is a folder) have reports of their own.
        EXPECT_EQ(result.find("ecure mode you cannot") != std::string::npos, refused) << result;
        // The whole result is compared, so a refused call must return 0 and give exactly one
        // report. The name is escaped like the log, which matters for those with a backslash.
        if (refused) {
          EXPECT_EQ(result, "0!" + EscapeDialogText(Fill(test.Report, name)));  // as logged
        }
        // A refused operation changes nothing; one done changes a file (".." is a folder).
        bool changes = test.Report && std::string(name) != "..";
        EXPECT_EQ(Snapshot() != before, !refused && changes);
        // symlink_status looks at the link itself instead of following it. An operation that was
        // allowed may have deleted, renamed or replaced the link, so only refused ones are held to
        // this.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status("link.txt")) || !refused);
      }
    }
  }
}

// The first question finds no value and settles on false, and the value written afterwards counts
// only once the state is reset.
TEST_F(FileFunctions, SecureModeIsReadOnceAndFalseWhenMissing) {
  EXPECT_FALSE(SecureMode());
  platform.Store->Write(PreferencesKey, SecureModeValue, int64_t(1));
  EXPECT_FALSE(SecureMode());
  ResetFileState();
  EXPECT_TRUE(SecureMode());
  // The folder x does not exist, yet the report is the refusal and not the one for a file that
  // cannot be written: the name is judged before the file is tried.
  EXPECT_EQ(Call("file_open_write", {S("x/y")}), "0!In secure mode you cannot write file x/y");
}

TEST_F(FileFunctions, RegistryValuesLiveUnderTheGamesKeyAndSurviveTheProcess) {
  game.GameId = 4711;
  const std::string store = (base_ / "store.db").string();
  {
    // The inner block ends this platform's life, and a second one on the same store file then
    // stands in for a later process. What is read there must have come from the disk.
    HeadlessPlatform disk(store);
    EXPECT_EQ(Call("registry_exists", {S("name")}), "0");
    EXPECT_EQ(Call("registry_read_string", {S("name")}), "'");
    EXPECT_EQ(Call("registry_read_real", {S("best")}), "0");
    Call("registry_write_string", {S("name"), S("Ann \xe9\r\nx")});
    Call("registry_write_real", {S("best"), RValue(-1234.5678)});
    Call("registry_write_real", {S("tiny"), RValue(1e-300)});
    EXPECT_EQ(Call("registry_exists", {S("name")}), "1");
    // Read directly from the store to show where the value lies, under a key ending in the game's
    // id, and that it is kept as a real and not as text.
    std::optional<StoreValue> kept = disk.Store->Read("Software/Vantor 4/4711", "best");
    ASSERT_TRUE(kept && std::holds_alternative<double>(*kept));
  }
  HeadlessPlatform disk(store);
  // Reals come back bit for bit; each kind reads only as itself.
  const std::vector<std::pair<std::pair<const char *, const char *>, std::string>> cases = {
      {{"registry_read_string", "name"}, "'Ann \xe9\r\nx"},
      {{"registry_read_real", "best"}, "-1234.57"},
      {{"registry_read_real", "name"}, "0"},
      {{"registry_read_string", "best"}, "'"},
      {{"registry_exists", "NAME"}, "1"},
      {{"registry_exists", "other"}, "0"},
  };
  // Asking a value for the wrong kind gives that kind's empty answer, 0 or an empty string,
  // without a report. Names ignore case: what was written as name is found as NAME.
  for (const auto &[call, expected] : cases) {
    SCOPED_TRACE(call.first + std::string(" ") + call.second);
    EXPECT_EQ(Call(call.first, {S(call.second)}), expected);
  }
  // The text from Call is rounded to six digits, so the exact values are compared in the store
  // itself.
  std::optional<StoreValue> best = disk.Store->Read("Software/Vantor 4/4711", "best");
  std::optional<StoreValue> tiny = disk.Store->Read("Software/Vantor 4/4711", "tiny");
  ASSERT_TRUE(best && tiny);
  EXPECT_EQ(std::get<double>(*best), -1234.5678);
  EXPECT_EQ(std::get<double>(*tiny), 1e-300);
  // Another game sees none of them.
  game.GameId = 4712;
  // The store is still the same and only the game's id has changed, so the id alone separates the
  // values.
  EXPECT_EQ(Call("registry_exists", {S("name")}), "0");
  EXPECT_EQ(Call("registry_read_real", {S("best")}), "0");
}

// A value the store cannot keep is a game error in the store's words, never lost unseen.
TEST_F(FileFunctions, ARegistryWriteTheStoreCannotKeepIsReported) {
  // A regular file stands where the store's folder would have to be, so the store cannot be
  // created there.
  Put(base_ / "file", "not a folder");
  const std::string store = (base_ / "file" / "store.db").string();
  HeadlessPlatform disk(store);
  for (const auto &[name, value] : {std::pair{"registry_write_real", RValue(1.5)},
                                    std::pair{"registry_write_string", S("x")}}) {
    SCOPED_TRACE(name);
    // The reports arrive in this platform's log, while Call empties and reads the fixture's. The
    // log is therefore cleared here for each pass and examined directly instead of through the
    // text Call returns.
    disk.Dialogs.Log.clear();
    Call(name, {S("best"), value});
    // An ASSERT, since the next check reads the first entry and must not run on an empty log.
    ASSERT_EQ(disk.Dialogs.Log.size(), 1u);
    EXPECT_NE(disk.Dialogs.Log[0].find("The store " + store + " cannot be made"),
              std::string::npos)
        << disk.Dialogs.Log[0];
  }
}

}  // namespace
