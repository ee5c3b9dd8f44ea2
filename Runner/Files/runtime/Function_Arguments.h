#pragma once

#include <cstdint>

#include "Support_Math.h"
#include "script/Code_Value.h"

class CInstance;

// A built-in function routine with the registry's signature; each uses the parts it needs.
#define FUNCTION(name)                                                                \
  void name([[maybe_unused]] CInstance *self, [[maybe_unused]] CInstance *other, int, \
            [[maybe_unused]] const RValue *args, [[maybe_unused]] RValue &result)

// Argument i as a real, and as an integer by the one rounding rule.
inline double Number(const RValue *args, int i) {
  return args[i].Real;
}
inline int32_t Integer(const RValue *args, int i) {
  return RealToInt(args[i].Real);
}
