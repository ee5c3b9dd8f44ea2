#pragma once

#include <cstdint>

// A moment of the local calendar, as the game's date and time variables read it.
struct LocalDateTime {
  int Year = 2000;
  int Month = 1;  // 1 to 12
  int Day = 1;    // 1 to 31
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
  int Weekday = 7;  // 1 = Sunday to 7 = Saturday
};

// Time as the game sees it. The main loop paces itself with TickCount and Sleep alone, so
// a clock that advances on Sleep makes every run repeatable.
class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds since an arbitrary start; never decreases.
  virtual int64_t TickCount() = 0;
  // Blocks for `milliseconds`; zero or less returns at once.
  virtual void Sleep(int64_t milliseconds) = 0;
  virtual LocalDateTime Now() = 0;
};
