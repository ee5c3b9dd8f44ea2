#pragma once

#include "platform/Platform_Clock.h"

// A virtual clock: ticks start at 0 and move only when the run sleeps or the driver
// advances them, so the same game with the same input runs the same way every time. The
// local date is 2000-01-01 00:00:00 plus the ticks.
class HeadlessClock : public IClock {
 public:
  int64_t TickCount() override { return ticks_; }
  // Advances the ticks; with RealTime the run also waits that long.
  void Sleep(int64_t milliseconds) override;
  LocalDateTime Now() override;

  void Advance(int64_t milliseconds);
  bool RealTime = false;

 private:
  int64_t ticks_ = 0;
};

// The calendar moment `milliseconds` (0 or more) after 2000-01-01 00:00:00.000.
LocalDateTime DateTimeSince2000(int64_t milliseconds);
