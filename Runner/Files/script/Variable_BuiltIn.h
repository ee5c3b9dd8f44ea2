#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/Code_Value.h"

class CScriptInstance;

// A built-in variable is a name backed by the runner's state. Getters always succeed;
// `index` is the element named in code (array entries take 0 for an index out of range).
using BuiltInGetter = bool (*)(CScriptInstance *instance, int32_t index, RValue &out);
using BuiltInSetter = bool (*)(CScriptInstance *instance, int32_t index, const RValue &value);

constexpr int MaxBuiltInVariables = 200;

// What authors are told about an entry: the kind of its value (real, integer, flag, text,
// value, or what it names: room, sprite, object, instance, ...) and, for an array, what
// its index counts ("0 to 7"); an empty index for a plain variable.
struct BuiltInInfo {
  std::string Kind = "real";
  std::string Index;
};

// Appends an entry; the id is its position (global) or 1000 + its position (instance).
// A table that already holds 200 entries stays unchanged.
void RegisterGlobalVariable(const std::string &name, BuiltInGetter getter, BuiltInSetter setter,
                            bool writable, BuiltInInfo info = {});
void RegisterInstanceVariable(const std::string &name, BuiltInGetter getter, BuiltInSetter setter,
                              bool writable, BuiltInInfo info = {});

// The id of a built-in name, globals first; -1 when there is none.
int32_t LookUpBuiltInVariable(std::string_view name);
int GlobalBuiltInCount();
int InstanceBuiltInCount();
// An entry's name, description and whether it can be assigned; the empty name and a
// read-only blank for an id that names no entry.
const std::string &BuiltInVariableName(int32_t id);
const BuiltInInfo &BuiltInVariableInfo(int32_t id);
bool BuiltInVariableWritable(int32_t id);

// A global id is read whatever the instance; an instance id needs an instance.
bool GetBuiltInVariable(CScriptInstance *instance, int32_t id, int32_t index, RValue &out);
// Fails for a read-only entry and for an id that names no entry.
bool SetBuiltInVariable(CScriptInstance *instance, int32_t id, int32_t index, const RValue &value);

// The setters' conversions of the number part of an assigned value.
int32_t BuiltInInteger(const RValue &value);
bool BuiltInFlag(const RValue &value);

// Registers the language's own entries: argument (0) and argument0..argument9 (1..10).
// The runtime appends the rest of the global table after them.
void RegisterArgumentVariables();
// The argument slot that reading the built-in variable `id` at `index` gives, for the
// argument variables; null for any other variable.
const RValue *ArgumentSlotRead(int32_t id, int32_t index);
