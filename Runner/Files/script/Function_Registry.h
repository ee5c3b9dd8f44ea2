#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/Code_Value.h"

class CScriptInstance;

// A built-in function: self, other, the number of arguments given, ten arguments (the
// first n given, the rest the real 0) and the result, which starts as the real 0. Routines
// get values, never references, and read the part (number or text) they need.
using FunctionRoutine = void (*)(CScriptInstance *self, CScriptInstance *other, int count,
                                 const RValue *arguments, RValue &result);

// Defines a routine with the registry's signature; each uses the parts it needs.
#define FUNCTION(name)                                                                            \
  void name([[maybe_unused]] CScriptInstance *self, [[maybe_unused]] CScriptInstance *other, int, \
            [[maybe_unused]] const RValue *args, [[maybe_unused]] RValue &result)

// Function numbers from here on stand for the script with index number - 100000.
constexpr int32_t FirstScriptFunction = 100000;
constexpr int MaxFunctionArguments = 10;

// An argument of a function or an action as authors see it: its name and its kind, a word
// such as real, text or sprite that `vnt reference` explains and `vnt check` relies on.
struct ArgumentInfo {
  std::string Name;
  std::string Kind;
};
// "x:real y:real obj:object" gives three arguments; the empty text gives none.
std::vector<ArgumentInfo> ParseArgumentList(std::string_view text);

// Appends an entry; its number is its position. The function blocks register in their
// fixed order at program start, so that numbers are the same in every run. `arguments`
// names each argument with its kind ("x:real y:real"), which also gives the number of
// arguments the function takes; `result` is the kind of what it returns ("none" for 0).
void RegisterFunction(const std::string &name, FunctionRoutine routine, std::string_view arguments,
                      std::string_view result);
// The number of the first function with exactly that name; -1 when there is none.
int32_t LookUpFunction(std::string_view name);
// The registered count of a function; -1 for a number outside the registry.
int32_t FunctionArgumentCount(int32_t number);
int FunctionCount();
const std::string &FunctionName(int32_t number);
// The arguments and the result kind as registered; empty for a number outside the registry.
const std::vector<ArgumentInfo> &FunctionArguments(int32_t number);
const std::string &FunctionResult(int32_t number);

// Calls a function or (from 100000) a script. False, without calling, for a number outside
// the registry, a count that differs from the function's, or a script that does not exist.
bool CallFunction(int32_t number, CScriptInstance *self, CScriptInstance *other,
                  const RValue *arguments, int count, RValue &result);
