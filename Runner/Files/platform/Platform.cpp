#include "platform/Platform.h"

namespace {
Platform current;
}

Platform &CurrentPlatform() {
  return current;
}

void SetCurrentPlatform(const Platform &platform) {
  current = platform;
}

void ShowMessage(const std::string &text) {
  ++current.MessagesShown;
  if (current.Dialogs) current.Dialogs->ShowMessage(text);
}

bool GameWindowActive() {
  return !current.Window || current.Window->IsActive();
}

std::string TemporaryFolder() {
  return current.Process ? current.Process->TemporaryFolder() : std::string();
}
