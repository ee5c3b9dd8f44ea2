#pragma once

#include <functional>
#include <string>
#include <vector>

// The process the game runs in.
class IProcess {
 public:
  virtual ~IProcess() = default;
  // The folder relative file names are resolved against; empty when it cannot be read
  // (say, it was removed).
  virtual std::string WorkingDirectory() = 0;
  // A folder of the process's own for temporary files (sound files, image strips), made on
  // first use and removed with everything in it when the process ends; empty when none
  // can be made.
  virtual std::string TemporaryFolder() = 0;
  // Starts the program a command line names, in the working folder. No shell comes between
  // (see SplitCommandLine), so game text is never run as shell code. With `wait`, returns
  // once the program has ended, calling `whileWaiting` about every 50 ms. False when it
  // cannot be started.
  virtual bool StartProgram(const std::string &commandLine, bool wait,
                            const std::function<void()> &whileWaiting) = 0;
  // Hands a document (or an address) to the desktop's opener; false when it cannot.
  virtual bool OpenDocument(const std::string &file, const std::string &arguments) = 0;
};

// The words of a command line: separated by spaces and tabs, grouped by double or single
// quotes (which are dropped); nothing else is special.
std::vector<std::string> SplitCommandLine(const std::string &commandLine);
