#pragma once

#include <cstdint>

#include "Support_Math.h"
#include "runtime/Instance_Class.h"
#include "script/Code_Value.h"
#include "script/Function_Registry.h"

// A game function: a routine with the registry's signature whose self and other are the
// game's instances; each uses the parts it needs.
#define GAME_FUNCTION(name)                                                               \
  void name##Body(CInstance *self, CInstance *other, const RValue *args, RValue &result); \
  FUNCTION(name) {                                                                        \
    name##Body(AsInstance(self), AsInstance(other), args, result);                        \
  }                                                                                       \
  void name##Body([[maybe_unused]] CInstance *self, [[maybe_unused]] CInstance *other,    \
                  [[maybe_unused]] const RValue *args, [[maybe_unused]] RValue &result)

// Argument i as a real, and as an integer by the one rounding rule.
inline double Number(const RValue *args, int i) {
  return args[i].Real;
}
inline int32_t Integer(const RValue *args, int i) {
  return RealToInt(args[i].Real);
}
