#pragma once

#include "platform/Platform_Clock.h"

// The machine's clocks: ticks since the system started (monotonic), the local calendar.
class QtClock : public IClock {
 public:
  int64_t TickCount() override;
  void Sleep(int64_t milliseconds) override;
  LocalDateTime Now() override;
};
