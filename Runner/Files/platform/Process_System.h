#pragma once

#include "platform/Platform_Process.h"

// The process as the system keeps it. Both platforms use it: relative file names mean the
// same in the player and in headless runs.
class SystemProcess : public IProcess {
 public:
  std::string WorkingDirectory() override;
};
