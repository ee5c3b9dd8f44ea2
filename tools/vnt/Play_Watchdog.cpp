#include "Play_Watchdog.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "Game_Data.h"
#include "runtime/Event_Main.h"
#include "runtime/Event_Name.h"
#include "runtime/Instance_Class.h"
#include "runtime/Run_State.h"
#include "script/Code_State.h"

namespace {

StepWatchdog *watching = nullptr;

// Standard output keeps what the run printed so far; then the process ends without
// running anything of the game again (no game end event, no save, no frame).
[[noreturn]] void EndRun(const std::string &message) {
  std::fflush(stdout);
  std::fprintf(stderr, "vnt play: %s\n", message.c_str());
  std::fflush(stderr);
  ::_exit(StepTooLongStatus);
}

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

}  // namespace

StepWatchdog::StepWatchdog(double seconds, const CGameData &game) : seconds_(seconds), game_(game) {
  watching = this;
  ScriptInterrupt().Requested = false;
  ScriptInterrupt().Handler = Interrupted;
  thread_ = std::thread([this] { Watch(); });
}

StepWatchdog::~StepWatchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  thread_.join();
  ScriptInterrupt().Handler = nullptr;
  ScriptInterrupt().Requested = false;
  watching = nullptr;
}

void StepWatchdog::StepStarted(int64_t step) {
  step_ = step;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++steps_;
  }
  wake_.notify_all();
}

std::string StepWatchdog::Message(int64_t step, bool answered) const {
  std::string limit = " took longer than " + SecondsText(seconds_) + " seconds";
  if (step == Loading) return "loading the game" + limit;
  std::string text = "step " + std::to_string(step) + limit;
  if (!answered) return text + ", in code that could not be stopped";
  const RunningEventRecord &event = RunningEvent();
  if (!event.Instance) return text + ", in code outside any event";
  return text + ", in " + game_.Objects.Name(event.Instance->object_index) + " (instance " +
         std::to_string(event.Instance->id) +
         "): " + EventName(game_.Objects, event.Kind, event.Number);
}

void StepWatchdog::Interrupted() {
  EndRun(watching->Message(RunState().StepCount, true));
}

void StepWatchdog::Watch() {
  const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds_));
  std::unique_lock<std::mutex> lock(mutex_);
  while (!ending_) {
    uint64_t step = steps_;
    auto deadline = std::chrono::steady_clock::now() + limit;
    if (wake_.wait_until(lock, deadline, [&] { return ending_ || steps_ != step; })) continue;
    if (step_ == Loading) EndRun(Message(Loading, true));
    ScriptInterrupt().Requested = true;
    // The game's thread answers at its next statement; code that never reaches one (a
    // call into the system that does not return) is ended from here.
    if (wake_.wait_for(lock, limit, [&] { return ending_; })) return;
    EndRun(Message(step_, false));
  }
}
