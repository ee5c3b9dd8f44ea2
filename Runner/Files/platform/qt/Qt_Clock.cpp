#include "platform/qt/Qt_Clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

int64_t QtClock::TickCount() {
  // The monotonic clock's reference is the system's start on Linux.
  QElapsedTimer timer;
  timer.start();
  return timer.msecsSinceReference();
}

void QtClock::Sleep(int64_t milliseconds) {
  if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

LocalDateTime QtClock::Now() {
  QDateTime now = QDateTime::currentDateTime();
  QDate date = now.date();
  QTime time = now.time();
  LocalDateTime moment;
  moment.Year = date.year();
  moment.Month = date.month();
  moment.Day = date.day();
  moment.Hour = time.hour();
  moment.Minute = time.minute();
  moment.Second = time.second();
  moment.Millisecond = time.msec();
  moment.Weekday = date.dayOfWeek() % 7 + 1;  // Qt counts from Monday = 1 to Sunday = 7
  return moment;
}
