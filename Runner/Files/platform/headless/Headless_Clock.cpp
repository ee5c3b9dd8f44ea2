/*
 * Keeps a millisecond counter that stands in for real time and turns it into a calendar date by
 * integer arithmetic alone, so neither the machine's clock nor its time zone has a say.
 */
#include "platform/headless/Headless_Clock.h"

#include <chrono>
#include <thread>

void HeadlessClock::Sleep(int64_t milliseconds) {
  if (milliseconds <= 0) return;
  ticks_ += milliseconds;
  // The ticks have already moved by the full amount, so the game sees the same time whether or not
  // the thread really waits.
  if (RealTime) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void HeadlessClock::Advance(int64_t milliseconds) {
  if (milliseconds > 0) ticks_ += milliseconds;
}

LocalDateTime HeadlessClock::Now() {
  return DateTimeSince2000(ticks_);
}

LocalDateTime DateTimeSince2000(int64_t milliseconds) {
  LocalDateTime moment;
  int64_t days = milliseconds / 86400000;
  int64_t inDay = milliseconds % 86400000;
  moment.Millisecond = int(inDay % 1000);
  moment.Second = int(inDay / 1000 % 60);
  moment.Minute = int(inDay / 60000 % 60);
  moment.Hour = int(inDay / 3600000);
  // 2000-01-01 was a Saturday (7).
  moment.Weekday = int((days + 6) % 7) + 1;
  // Count in 400-year eras from 2000-03-01, so that the leap day ends each year.
  int64_t shifted = days - 60;
  // Division truncates toward zero, so negative days are moved down first to get the floor. Day 0
  // has shifted -60, which gives era -1, dayOfEra 146037, yearOfEra 399 and dayOfYear 306, and so
  // January 1, 2000.
  int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  int64_t dayOfEra = shifted - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  moment.Day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  moment.Month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  moment.Year = int(2000 + yearOfEra + era * 400 + (moment.Month <= 2 ? 1 : 0));
  return moment;
}
