/*
 * Keeps one process-wide number, handed out by reference for callers to change.
 */
#include "graphics/Room_Draw.h"

int32_t &ViewCurrent() {
  static int32_t view = 0;
  return view;
}
