#pragma once

#include <cstdint>

// The event being performed: the object in whose table it was found, its kind and number
// as matched, and the index of the action most recently started. Read by the error report
// and the event variables; saved and restored around nested events (the action index is
// not).
struct RunningEventRecord {
  int32_t Object = 0;
  int32_t Kind = 0;
  int32_t Number = 0;
  int32_t ActionIndex = 0;
};

RunningEventRecord &RunningEvent();
