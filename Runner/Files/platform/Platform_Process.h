#pragma once

#include <string>

// The process the game runs in.
class IProcess {
 public:
  virtual ~IProcess() = default;
  // The folder relative file names are resolved against; empty when it cannot be read
  // (say, it was removed).
  virtual std::string WorkingDirectory() = 0;
};
