#include "runtime/Event_Main.h"

RunningEventRecord &RunningEvent() {
  static RunningEventRecord record;
  return record;
}
