#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct CGameData;

// The exit status of a run whose step took longer than --max-steps-time.
inline constexpr int StepTooLongStatus = 5;

// Ends a `vnt play` run whose step takes longer than a limit of real time, so automated runs
// always end. The core never reads a clock: this thread does, and only asks the language to
// stop (ScriptInterrupt). The game's own thread answers at its next statement or loop
// round: it names the step, the object and the event that were running and ends the
// process at once, so nothing half-done is saved or written. Should it not answer within
// the limit again, this thread ends the process itself, naming the step only. Loading, timed
// from the watchdog's start to step 0, runs no game code to ask: it is ended at the limit.
// One at a time per process.
class StepWatchdog {
 public:
  StepWatchdog(double seconds, const CGameData &game);
  ~StepWatchdog();
  StepWatchdog(const StepWatchdog &) = delete;
  StepWatchdog &operator=(const StepWatchdog &) = delete;

  // Step `step` begins: its time starts now. Step 0 is what runs before step 1; loading
  // comes before it.
  void StepStarted(int64_t step);

 private:
  // What the run prints when it ends: the step, and where the game's thread was when it
  // answered (none: it did not).
  std::string Message(int64_t step, bool answered) const;

  void Watch();
  static void Interrupted();

  const double seconds_;
  const CGameData &game_;
  std::mutex mutex_;
  std::condition_variable wake_;
  uint64_t steps_ = 0;  // steps started; guarded by mutex_
  std::atomic<int64_t> step_{Loading};
  static constexpr int64_t Loading = -1;
  bool ending_ = false;
  std::thread thread_;
};
