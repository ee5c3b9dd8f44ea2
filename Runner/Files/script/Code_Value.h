#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "script/Code_Text.h"

// Kinds of a script value.
enum ValueKind : int32_t {
  ValueReal = 0,
  ValueString = 1,
  ValueReference = 2,  // a named variable element not yet read; lives only inside the interpreter
};

// Owner codes: whose variable a reference means. They are also the values of the keywords
// self, other, all, noone and global. 0..99999 is an object index, from 100000 an instance id.
enum OwnerCode : int32_t {
  OwnerSelf = -1,
  OwnerOther = -2,
  OwnerAll = -3,
  OwnerNoone = -4,
  OwnerGlobal = -5,
  OwnerNotGiven = -6,
};
constexpr int32_t FirstInstanceId = 100000;

// The longest text a value may hold: longer ones fail where they would be made, since the
// system promises memory lazily and would end the process when a huge text is filled.
constexpr size_t MaxTextLength = size_t(1) << 28;

// Variable ids: 0..199 global built-ins, 1000..1199 instance built-ins, from 100000 user
// variables. Everything below 2000 is built-in.
constexpr int32_t FirstInstanceBuiltInId = 1000;
constexpr int32_t FirstUserVariableId = 100000;
inline bool IsBuiltInVariableId(int32_t id) {
  return id < 2000;
}

// The one value type of the language. A real has an empty text and a string the number 0,
// so code that reads the part it expects without looking at the kind sees 0 or the empty
// text. The reference fields travel with every copy.
// The small fields come first, so that the value packs into 32 bytes.
struct RValue {
  int32_t Kind = ValueReal;
  int32_t Owner = 0;
  int32_t VarId = 0;
  int32_t Index = 0;
  double Real = 0;
  CText Str;

  RValue() = default;
  explicit RValue(double real) : Real(real) {}
  explicit RValue(CText str) : Kind(ValueString), Str(std::move(str)) {}

  static RValue Reference(int32_t owner, int32_t id, int32_t index) {
    RValue value;
    value.Kind = ValueReference;
    value.Owner = owner;
    value.VarId = id;
    value.Index = index;
    return value;
  }

  bool IsReal() const { return Kind == ValueReal; }
  bool IsString() const { return Kind == ValueString; }
  bool IsReference() const { return Kind == ValueReference; }

  // Makes this value what a fresh one is, the real 0, letting go of its text.
  void Reset() {
    Kind = ValueReal;
    Owner = VarId = Index = 0;
    Real = 0;
    Str.reset();
  }

  // Turns this value into a real or a string in place; an unshared text buffer is kept for
  // reuse.
  void SetReal(double real) {
    Kind = ValueReal;
    Real = real;
    Str.clear();
  }
  void SetString(CText str) {
    Kind = ValueString;
    Real = 0;
    Str = std::move(str);
  }
};
