#pragma once

#include "platform/Platform_Process.h"

// The user's store of game values: $XDG_CONFIG_HOME/vantor/store.sqlite, or
// ~/.config/vantor/store.sqlite; empty when neither folder is known.
std::string PlayerStorePath();

// A game opened from the desktop (its entry sets VANTOR_WORKING_FOLDER=game) plays in its
// own folder, where it expects the files it reads and writes, rather than in the home
// folder a desktop starts programs in. A folder the player cannot write (an installed game)
// gives way to $XDG_DATA_HOME/vantor/games (~/.local/share/vantor/games). Without the
// variable nothing changes: relative names mean the folder the player was started in.
// Returns the folder entered, empty when none was; `gamePath` is then made absolute.
std::string EnterDesktopPlayFolder(std::string &gamePath);

// The process as the system keeps it. Both platforms use it: relative file names mean the
// same in the player and in headless runs.
class SystemProcess : public IProcess {
 public:
  SystemProcess() = default;
  ~SystemProcess() override;
  SystemProcess(const SystemProcess &) = delete;
  SystemProcess &operator=(const SystemProcess &) = delete;

  std::string WorkingDirectory() override;
  // Under $XDG_RUNTIME_DIR, else the system's temporary folder ($TMPDIR, else /tmp), with a
  // name nobody can guess or take first, and access for this user only. Folders there of
  // players that were killed before they could remove theirs are removed first.
  std::string TemporaryFolder() override;
  // The program runs on its own when not waited for; it is reaped when it ends.
  bool StartProgram(const std::string &commandLine, bool wait,
                    const std::function<void()> &whileWaiting) override;
  // Through xdg-open, which takes the document alone: the arguments are not passed.
  bool OpenDocument(const std::string &file, const std::string &arguments) override;

 private:
  std::string temporaryFolder_;
  bool triedTemporaryFolder_ = false;
  int folderLock_ = -1;  // the open folder, locked while this process runs
};
