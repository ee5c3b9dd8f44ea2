#pragma once

#include <cstdint>

#include "script/Code_Variable.h"

// One live thing in a room, made from an object. This holds what the script language
// needs of an instance; the built-in instance fields (position, motion, sprite, alarms)
// join it with the runtime.
class CInstance {
 public:
  int32_t id = 0;
  int32_t object_index = -1;
  // Marked for removal: takes part in nothing and is freed when the room purges.
  bool Destroyed = false;
  // The instance's own script variables.
  CVariableList LocalVars;
};
