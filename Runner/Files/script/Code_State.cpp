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
  if (keep.Calls > 0 && keep.Innermost) keep.Innermost->Keep(index, slot);
  return slot;
}

template <class Fill>
void ArgumentCallScope::Begin(int count, Fill fill) {
  ArgumentKeepRecord &keep = ScriptState().ArgumentKeep;
  ArgumentArray &slots = ScriptState().Arguments;
  outer_ = keep.Innermost;
  keep.Innermost = this;
  ++keep.Calls;
  for (int i = 0; i < count && i < ArgumentCount; ++i) {
    kept_ |= 1u << i;
    new (Saved(i)) RValue(std::move(slots[size_t(i)]));
    fill(slots[size_t(i)], i);
  }
}

ArgumentCallScope::ArgumentCallScope(const RValue *arguments, int count) {
  Begin(count, [arguments](RValue &slot, int i) { slot = arguments[i]; });
}

ArgumentCallScope::ArgumentCallScope(TakingArguments, RValue *arguments, int count) {
  Begin(count, [arguments](RValue &slot, int i) { slot = std::move(arguments[i]); });
}

ArgumentCallScope::~ArgumentCallScope() {
  ArgumentKeepRecord &keep = ScriptState().ArgumentKeep;
  ArgumentArray &slots = ScriptState().Arguments;
  // Calls at 0: the language state was started afresh during the call, and its slots are
  // not this call's to put back.
  bool restore = keep.Calls > 0;
  for (int i = 0; kept_ >> i; ++i) {
    if (!(kept_ & (1u << i))) continue;
    if (restore) slots[size_t(i)] = std::move(*Saved(i));
    Saved(i)->~RValue();
  }
  if (!restore) return;
  keep.Innermost = outer_;
  --keep.Calls;
}

CVariableList &GlobalVariables() {
  return ScriptState().Globals;
}
