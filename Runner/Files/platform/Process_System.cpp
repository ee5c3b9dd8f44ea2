#include "platform/Process_System.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "Support_Stream.h"

namespace {

// The folder a fatal signal must not leave behind. Written once, before the handlers are
// installed, and read only by them.
char DyingFolder[4096];

// Removes the entries of the open folder `fd` and, one level down, of its subfolders. Only
// system calls: it runs inside a signal handler.
void RemoveEntries(int fd, int depth) {
  alignas(8) char buffer[4096];
  for (;;) {
    long size = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (size <= 0) return;
    for (long at = 0; at < size;) {
      auto *entry = reinterpret_cast<dirent64 *>(buffer + at);
      at += entry->d_reclen;
      const char *name = entry->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      if (entry->d_type == DT_DIR && depth > 0) {
        int child = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (child >= 0) {
          RemoveEntries(child, depth - 1);
          close(child);
        }
        unlinkat(fd, name, AT_REMOVEDIR);
      } else {
        unlinkat(fd, name, 0);
      }
    }
  }
}

void RemoveFolderAndDie(int signal) {
  int fd = open(DyingFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd >= 0) {
    RemoveEntries(fd, 2);
    close(fd);
    rmdir(DyingFolder);
  }
  // The default action then ends the process as the signal meant to (a core dump, the
  // status a shell reports).
  ::signal(signal, SIG_DFL);
  raise(signal);
}

// Temporary folders are named this, then the number of the process that made them.
constexpr const char *FolderPrefix = "vantor-";

// Removes the folders in `base` that a player killed past every handler (SIGKILL, the
// out-of-memory killer) left behind: ours by name, made by a process that no longer runs,
// owned by this user and not locked (a live player holds the lock on its own folder).
void RemoveStaleFolders(const std::string &base) {
  DIR *dir = opendir(base.c_str());
  if (!dir) return;
  size_t prefix = std::strlen(FolderPrefix);
  while (const dirent *entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, FolderPrefix, prefix) != 0) continue;
    // A name of another form is no folder of ours.
    long maker = ProcessNumberIn(entry->d_name + prefix);
    if (maker == 0 || !ProcessEnded(maker)) continue;
    std::string path = base + "/" + entry->d_name;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat status;
    bool mine = fstat(fd, &status) == 0 && status.st_uid == geteuid();
    if (mine && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    close(fd);
  }
  closedir(dir);
}

// The process can be ended without its destructors running: by the user (Ctrl+C, kill,
// a closed terminal) or by a crash. Each of those routes still removes the folder.
void RemoveFolderOnFatalSignals(const std::string &folder) {
  if (folder.size() >= sizeof DyingFolder) return;
  folder.copy(DyingFolder, folder.size());
  DyingFolder[folder.size()] = 0;
  for (int fatal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    struct sigaction action = {};
    struct sigaction before = {};
    if (sigaction(fatal, nullptr, &before) != 0) continue;
    // A signal the caller chose to ignore, or handles itself, stays its.
    if (before.sa_handler != SIG_DFL) continue;
    action.sa_handler = RemoveFolderAndDie;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(fatal, &action, nullptr);
  }
}

// Starts `words` directly; the child's id, or -1.
pid_t Spawn(const std::vector<std::string> &words) {
  if (words.empty()) return -1;
  std::vector<char *> argv;
  for (const std::string &word : words) argv.push_back(const_cast<char *>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return child;
}

// A child nobody waits for is reaped when it ends, so that none is left a zombie.
void ReapLater(pid_t child) {
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

// The user's folder named by `variable` (an absolute path only), else `fallback` under the
// home folder; empty when neither is known.
static std::filesystem::path UserFolder(const char *variable, const char *fallback) {
  auto absolute = [](const char *path) { return path && path[0] == '/'; };
  if (const char *set = getenv(variable); absolute(set)) return set;
  if (const char *home = getenv("HOME"); absolute(home))
    return std::filesystem::path(home) / fallback;
  return {};
}

std::string EnterDesktopPlayFolder(std::string &gamePath) {
  const char *asked = getenv("VANTOR_WORKING_FOLDER");
  if (!asked || std::string(asked) != "game") return {};
  std::error_code error;
  std::filesystem::path game = std::filesystem::absolute(gamePath, error);
  if (error) return {};
  std::filesystem::path folder = game.parent_path();
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    std::filesystem::path data = UserFolder("XDG_DATA_HOME", ".local/share");
    if (data.empty()) return {};
    folder = data / "vantor/games";
    std::filesystem::create_directories(folder, error);
  }
  std::filesystem::current_path(folder, error);
  if (error) return {};
  gamePath = game.string();
  return folder.string();
}

std::string PlayerStorePath() {
  std::filesystem::path config = UserFolder("XDG_CONFIG_HOME", ".config");
  return config.empty() ? std::string() : (config / "vantor/store.sqlite").string();
}

std::vector<std::string> SplitCommandLine(const std::string &commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (char c : commandLine) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        word += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

bool SystemProcess::StartProgram(const std::string &commandLine, bool wait,
                                 const std::function<void()> &whileWaiting) {
  pid_t child = Spawn(SplitCommandLine(commandLine));
  if (child < 0) return false;
  if (!wait) {
    ReapLater(child);
    return true;
  }
  for (;;) {
    int status = 0;
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) return true;
    if (whileWaiting) whileWaiting();
    timespec pause{0, 50 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

bool SystemProcess::OpenDocument(const std::string &file, const std::string &) {
  std::error_code error;
  bool address = file.find("://") != std::string::npos;
  if (file.empty() || (!address && !std::filesystem::exists(file, error))) return false;
  pid_t child = Spawn({"xdg-open", file});
  if (child < 0) return false;
  ReapLater(child);
  return true;
}

SystemProcess::~SystemProcess() {
  if (temporaryFolder_.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(temporaryFolder_, error);
  DyingFolder[0] = 0;
  if (folderLock_ >= 0) close(folderLock_);
}

std::string SystemProcess::TemporaryFolder() {
  if (triedTemporaryFolder_) return temporaryFolder_;
  triedTemporaryFolder_ = true;
  // The user's runtime folder when the session has one (private, cleaned at logout), else
  // the system's temporary folder.
  std::string base = "/tmp";
  for (const char *variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char *value = getenv(variable);
    if (value && *value && std::filesystem::is_directory(value)) {
      base = value;
      break;
    }
  }
  RemoveStaleFolders(base);
  std::string pattern = base + "/" + FolderPrefix + std::to_string(getpid()) + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data())) {
    temporaryFolder_ = name.data();
    RemoveFolderOnFatalSignals(temporaryFolder_);
    // Held while the process runs, so that no other player takes the folder for stale.
    folderLock_ = open(temporaryFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderLock_ >= 0) flock(folderLock_, LOCK_EX);
  }
  return temporaryFolder_;
}

std::string SystemProcess::WorkingDirectory() {
  std::error_code error;
  std::string path = std::filesystem::current_path(error).string();
  return error ? std::string() : path;
}
