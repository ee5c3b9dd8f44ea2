#include "runtime/Run_Main.h"

namespace {
bool running = false;
bool paused = false;
}  // namespace

bool GameRunning() {
  return running;
}
bool GamePaused() {
  return paused;
}
void SetGameRunning(bool value) {
  running = value;
}
void SetGamePaused(bool value) {
  paused = value;
}

void Stop() {
  running = false;
  paused = false;
}
