/*
 * Defines the one language state and the functions that intern names in it and hand out its
 * argument slots and globals.
 */
#include "script/Code_State.h"

namespace script_state {
uint64_t codeEpoch = 0;
ScriptStateRecord state;
InterruptRecord interrupt;
}

ScriptStateRecord::ScriptStateRecord() {
  BeginCodeEpoch();
}

int32_t InternVariableName(std::string_view name) {
  VariableNameTable &table = ScriptState().Names;
  // The id comes from the table's size before the insert, so the first new name gets 100000 and
  // the second 100001; a known name changes neither container, which keeps the two in step.
  auto [it, added] = table.Ids.try_emplace(std::string(name), int32_t(table.Names.size()));
  if (added) table.Names.emplace_back(name);
  return FirstUserVariableId + it->second;
}

const std::string &VariableName(int32_t id) {
  static const std::string empty;
  const VariableNameTable &table = ScriptState().Names;
  // Widened so that an id near INT32_MIN cannot overflow the subtraction.
  int64_t position = int64_t(id) - FirstUserVariableId;
  return position >= 0 && position < int64_t(table.Names.size()) ? table.Names[size_t(position)]
                                                                 : empty;
}

ArgumentArray &ArgumentSlots() {
  return ScriptState().Arguments;
}

RValue &ArgumentSlotToWrite(int index) {
  ArgumentKeepRecord &keep = ScriptState().ArgumentKeep;
  RValue &slot = ScriptState().Arguments[size_t(index)];
  if (keep.Calls > 0 && keep.Innermost) keep.Innermost->Keep(index, slot);
  return slot;
}

CVariableList &GlobalVariables() {
  return ScriptState().Globals;
}
