#include "script/Code_State.h"

namespace script_state {
ScriptStateRecord state;
}

InterruptRecord &ScriptInterrupt() {
  static InterruptRecord record;
  return record;
}

int32_t InternVariableName(std::string_view name) {
  VariableNameTable &table = ScriptState().Names;
  auto [it, added] = table.Ids.try_emplace(std::string(name), int32_t(table.Names.size()));
  if (added) table.Names.emplace_back(name);
  return FirstUserVariableId + it->second;
}

const std::string &VariableName(int32_t id) {
  static const std::string empty;
  const VariableNameTable &table = ScriptState().Names;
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
  if (keep.Calls > 0 && !(keep.KeptSlots & (1u << index))) {
    keep.KeptSlots |= 1u << index;
    keep.Kept.emplace_back(index, slot);
  }
  return slot;
}

ArgumentCallScope::ArgumentCallScope(const RValue *arguments, int count) {
  ArgumentKeepRecord &keep = ScriptState().ArgumentKeep;
  ArgumentArray &slots = ScriptState().Arguments;
  kept_ = keep.Kept.size();
  keptSlots_ = keep.KeptSlots;
  keep.KeptSlots = 0;
  ++keep.Calls;
  for (int i = 0; i < count && i < ArgumentCount; ++i) {
    keep.KeptSlots |= 1u << i;
    keep.Kept.emplace_back(i, std::move(slots[size_t(i)]));
    slots[size_t(i)] = arguments[i];
  }
}

ArgumentCallScope::~ArgumentCallScope() {
  ArgumentKeepRecord &keep = ScriptState().ArgumentKeep;
  ArgumentArray &slots = ScriptState().Arguments;
  if (keep.Calls == 0) return;  // the language state was started afresh during the call
  while (keep.Kept.size() > kept_) {
    slots[size_t(keep.Kept.back().first)] = std::move(keep.Kept.back().second);
    keep.Kept.pop_back();
  }
  keep.KeptSlots = keptSlots_;
  --keep.Calls;
}

CVariableList &GlobalVariables() {
  return ScriptState().Globals;
}
