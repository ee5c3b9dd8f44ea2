#pragma once

#include <string>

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
};
