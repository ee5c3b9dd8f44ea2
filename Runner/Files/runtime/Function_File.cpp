#include "runtime/Function_File.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Game_Data.h"
#include "platform/Platform.h"
#include "runtime/Function_Arguments.h"
#include "runtime/Run_Game.h"
#include "script/Code_Code.h"
#include "script/Function_Registry.h"

namespace {

enum class FileMode { None, Reading, Writing };

struct FileStateRecord {
  std::optional<bool> Secure;
  FileMode Mode = FileMode::None;
  // A file read is taken whole: a game reads small files, and positions then never fail.
  std::string Text;
  size_t Position = 0;
  // A file written takes its new content only when it is closed (or the game ends), so
  // that a run killed half-way leaves the previous file whole. Until then the game sees
  // the old file under the name; reading it means closing the written one first.
  std::string Name;
  std::unique_ptr<IFileWriter> Out;
};

FileStateRecord &FileState() {
  static FileStateRecord state;
  return state;
}

constexpr char EndOfText = 26;

void Report(const std::string &message) {
  ReportError(message, false);
}

bool NamesPath(const std::string &name) {
  return name.find_first_of("/\\") != std::string::npos;
}

// Outside the current folder a name could reach anything; a hidden name there is the
// user's own settings when the player runs in the home folder (and ".." is the folder
// above); a link leads wherever it was made to lead.
bool OutsidePlainFiles(const std::string &name) {
  if (NamesPath(name) || (!name.empty() && name[0] == '.')) return true;
  return GameFiles().Kind(name, false) == FileKind::Link;
}

// Ends the open file; a written one replaces its target only when every byte reached the
// disk.
void CloseFile() {
  FileStateRecord &state = FileState();
  if (state.Mode == FileMode::Writing) {
    if (!state.Out->Commit()) Report("Cannot write file " + state.Name);
    state.Out.reset();
  }
  state.Mode = FileMode::None;
  state.Text.clear();
  state.Position = 0;
  state.Name.clear();
}

bool Reading(const char *notOpen = "File not opened for reading.") {
  if (FileState().Mode == FileMode::Reading) return true;
  Report(notOpen);
  return false;
}

bool Writing() {
  if (FileState().Mode == FileMode::Writing) return true;
  Report("File not opened for writing.");
  return false;
}

bool IsLineBreak(char c) {
  return c == '\r' || c == '\n';
}

// A space or a minus sign, one digit, a point, 14 digits, E, the exponent's sign and four
// digits: 23 characters, as the original runtime writes a real without a width.
std::string ScientificText(double value) {
  char mantissa[64];
  std::snprintf(mantissa, sizeof mantissa, "%.14E", value);
  std::string text = mantissa;
  if (text[0] != '-') text.insert(text.begin(), ' ');
  size_t e = text.find('E');
  if (e == std::string::npos) return text;  // infinity or not a number
  int exponent = std::atoi(text.c_str() + e + 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+',
                exponent < 0 ? -exponent : exponent);
  return text.substr(0, e) + tail;
}

// The length of a decimal real at the start of `text` (sign, digits, fraction, exponent);
// 0 when there is none.
size_t NumberLength(std::string_view text) {
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t count = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    count += digits();
  }
  if (count == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t mark = i++;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) i = mark;
  }
  return i;
}

GAME_FUNCTION(FileOpenReadFunction) {
  CloseFile();
  // Folders, devices, pipes and texts longer than a value may hold stay closed.
  std::vector<uint8_t> bytes;
  std::string why;
  if (!GameFiles().Read(args[0].Str, MaxTextLength, bytes, why)) return;
  FileStateRecord &state = FileState();
  state.Text.assign(bytes.begin(), bytes.end());
  // Ctrl+Z ends a text file: nothing after it is read.
  if (size_t end = state.Text.find(EndOfText); end != std::string::npos) state.Text.resize(end);
  state.Mode = FileMode::Reading;
}

GAME_FUNCTION(FileOpenWriteFunction) {
  CloseFile();
  const std::string &name = args[0].Str;
  if (RefuseWriteInSecureMode(name)) return;
  FileStateRecord &state = FileState();
  state.Out = GameFiles().Create(name);
  if (!state.Out) {
    Report("Cannot write file " + name);
    return;
  }
  state.Name = name;
  state.Mode = FileMode::Writing;
}

GAME_FUNCTION(FileCloseFunction) {
  CloseFile();
}

GAME_FUNCTION(FileReadStringFunction) {
  if (!Reading()) return;
  FileStateRecord &state = FileState();
  size_t end = state.Position;
  while (end < state.Text.size() && !IsLineBreak(state.Text[end])) ++end;
  result.SetString(state.Text.substr(state.Position, end - state.Position));
  state.Position = end;
}

GAME_FUNCTION(FileReadRealFunction) {
  if (!Reading()) return;
  FileStateRecord &state = FileState();
  const std::string &text = state.Text;
  size_t &at = state.Position;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || IsLineBreak(text[at]))) ++at;
  if (at == text.size()) return;  // as the runtime reads a number at the end: 0
  size_t length = NumberLength(std::string_view(text).substr(at));
  size_t after = at + length;
  bool separated =
      after == text.size() || text[after] == ' ' || text[after] == '\t' || IsLineBreak(text[after]);
  double value = 0;
  // from_chars takes no plus sign and ignores the locale a Qt program sets.
  size_t start = at + (length > 0 && text[at] == '+' ? 1 : 0);
  if (length == 0 || !separated ||
      std::from_chars(text.data() + start, text.data() + after, value).ec != std::errc()) {
    Report("Error reading read.");
    return;
  }
  at = after;
  result.SetReal(value);
}

GAME_FUNCTION(FileReadlnFunction) {
  if (!Reading()) return;
  FileStateRecord &state = FileState();
  const std::string &text = state.Text;
  size_t &at = state.Position;
  while (at < text.size() && !IsLineBreak(text[at])) ++at;
  if (at < text.size() && text[at] == '\r') ++at;
  if (at < text.size() && text[at] == '\n') ++at;
}

GAME_FUNCTION(FileEofFunction) {
  if (!Reading("File is not opened for reading.")) return;
  const FileStateRecord &state = FileState();
  result.SetReal(state.Position >= state.Text.size() ? 1 : 0);
}

void WriteText(const std::string &text) {
  if (Writing()) FileState().Out->Write(text.data(), text.size());
}

GAME_FUNCTION(FileWriteStringFunction) {
  WriteText(args[0].Str);
}
GAME_FUNCTION(FileWriteRealFunction) {
  WriteText(ScientificText(Number(args, 0)));
}
GAME_FUNCTION(FileWritelnFunction) {
  WriteText("\r\n");
}

GAME_FUNCTION(FileExistsFunction) {
  result.SetReal(GameFiles().Kind(args[0].Str) != FileKind::Missing ? 1 : 0);
}

GAME_FUNCTION(FileDeleteFunction) {
  const std::string &name = args[0].Str;
  if (SecureModeRefuses(name)) {
    Report("In Secure mode you cannot delete file " + name);
    return;
  }
  GameFiles().Remove(name);
}

GAME_FUNCTION(FileRenameFunction) {
  const std::string &from = args[0].Str, &to = args[1].Str;
  if (SecureModeRefuses(from) || SecureModeRefuses(to)) {
    Report("In Secure mode you cannot rename file " + from + " into " + to);
    return;
  }
  GameFiles().Rename(from, to);
}

GAME_FUNCTION(FileCopyFunction) {
  const std::string &from = args[0].Str, &to = args[1].Str;
  if (SecureModeRefuses(from) || SecureModeRefuses(to)) {
    Report("In Secure mode you cannot copy file " + from + " to " + to);
    return;
  }
  GameFiles().Copy(from, to);
}

std::optional<StoreValue> ReadGameValue(const std::string &name) {
  IStore *store = CurrentPlatform().Store;
  return store ? store->Read(GameStoreKey(), name) : std::nullopt;
}

// A value the store could not keep (another game held it longer than the store waits) is
// reported, never dropped unnoticed.
void WriteGameValue(const std::string &name, const StoreValue &value) {
  IStore *store = CurrentPlatform().Store;
  if (store && !store->Write(GameStoreKey(), name, value)) Report(store->LastError());
}

GAME_FUNCTION(RegistryWriteStringFunction) {
  WriteGameValue(args[0].Str, args[1].Str);
}
GAME_FUNCTION(RegistryWriteRealFunction) {
  WriteGameValue(args[0].Str, Number(args, 1));
}

GAME_FUNCTION(RegistryReadStringFunction) {
  std::optional<StoreValue> value = ReadGameValue(args[0].Str);
  const std::string *text = value ? std::get_if<std::string>(&*value) : nullptr;
  result.SetString(text ? *text : std::string());
}

GAME_FUNCTION(RegistryReadRealFunction) {
  std::optional<StoreValue> value = ReadGameValue(args[0].Str);
  double real = 0;
  if (value) {
    if (const double *stored = std::get_if<double>(&*value)) real = *stored;
    if (const int64_t *whole = std::get_if<int64_t>(&*value)) real = double(*whole);
  }
  result.SetReal(real);
}

GAME_FUNCTION(RegistryExistsFunction) {
  IStore *store = CurrentPlatform().Store;
  result.SetReal(store && store->Exists(GameStoreKey(), args[0].Str) ? 1 : 0);
}

bool RefuseProgram(const std::string &name) {
  if (!SecureMode()) return false;
  Report("In Secure mode you cannot execute program " + name);
  return true;
}

GAME_FUNCTION(ExecuteProgramFunction) {
  const std::string &program = args[0].Str;
  if (RefuseProgram(program)) return;
  IProcess *process = CurrentPlatform().Process;
  // The window stays responsive while the game waits, but no step runs.
  auto pump = [] {
    if (IMessagePump *messages = CurrentPlatform().MessagePump) messages->ProcessMessages();
  };
  if (!process ||
      !process->StartProgram(program + " " + args[1].Str.str(), Number(args, 2) >= 0.5, pump))
    Report("Cannot execute " + program);
}

GAME_FUNCTION(ExecuteShellFunction) {
  const std::string &file = args[0].Str;
  if (RefuseProgram(file)) return;
  IProcess *process = CurrentPlatform().Process;
  if (!process || !process->OpenDocument(file, args[1].Str)) Report("Cannot execute " + file);
}

}  // namespace

bool SecureMode() {
  FileStateRecord &state = FileState();
  if (!state.Secure) {
    IStore *store = CurrentPlatform().Store;
    state.Secure = store && SecureModePreference(*store);
  }
  return *state.Secure;
}

bool SecureModeRefuses(const std::string &name) {
  return SecureMode() && OutsidePlainFiles(name);
}

bool RefuseWriteInSecureMode(const std::string &name) {
  if (!SecureModeRefuses(name)) return false;
  Report("In secure mode you cannot write file " + name);
  return true;
}

void ResetFileState() {
  CloseFile();
  FileState().Secure.reset();
}

void RegisterFileFunctions() {
  RegisterFunction("file_open_read", FileOpenReadFunction, "name:text", "none");
  RegisterFunction("file_open_write", FileOpenWriteFunction, "name:text", "none");
  RegisterFunction("file_close", FileCloseFunction, "", "none");
  RegisterFunction("file_read_string", FileReadStringFunction, "", "text");
  RegisterFunction("file_read_real", FileReadRealFunction, "", "real");
  RegisterFunction("file_readln", FileReadlnFunction, "", "none");
  RegisterFunction("file_eof", FileEofFunction, "", "flag");
  RegisterFunction("file_write_string", FileWriteStringFunction, "str:text", "none");
  RegisterFunction("file_write_real", FileWriteRealFunction, "x:real", "none");
  RegisterFunction("file_writeln", FileWritelnFunction, "", "none");
  RegisterFunction("file_exists", FileExistsFunction, "name:text", "flag");
  RegisterFunction("file_delete", FileDeleteFunction, "name:text", "none");
  RegisterFunction("file_rename", FileRenameFunction, "old:text new:text", "none");
  RegisterFunction("file_copy", FileCopyFunction, "source:text target:text", "none");
  RegisterFunction("registry_write_string", RegistryWriteStringFunction, "name:text str:text",
                   "none");
  RegisterFunction("registry_write_real", RegistryWriteRealFunction, "name:text x:real", "none");
  RegisterFunction("registry_read_string", RegistryReadStringFunction, "name:text", "text");
  RegisterFunction("registry_read_real", RegistryReadRealFunction, "name:text", "real");
  RegisterFunction("registry_exists", RegistryExistsFunction, "name:text", "flag");
  RegisterFunction("execute_program", ExecuteProgramFunction,
                   "program:text arguments:text wait:flag", "none");
  RegisterFunction("execute_shell", ExecuteShellFunction, "file:text arguments:text", "none");
}

std::string GameStoreKey() {
  return "Software/Vantor 4/" + std::to_string(CurrentGame().GameId);
}
