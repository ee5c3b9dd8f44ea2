#include "script/Code_Tree.h"

#include <new>

#include "Support_Math.h"
#include "script/Code_Variable.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

namespace tree_steps {

[[gnu::noinline]] const RValue *ReadPlace(Acode &state, const VariablePlace &place, RValue &temp,
                                          int32_t at) {
  if (place.Owner == OwnerNotGiven) {
    if (!IsBuiltInVariableId(place.Id)) {
      if (const RValue *own = ReadOwn(state, place)) return own;
    } else if (const RValue *slot = ArgumentSlotRead(place.Id, place.Index)) {
      return slot;  // what the slot's getter would copy
    }
  }
  temp.Kind = ValueReference;
  temp.Real = 0;
  temp.Str.clear();
  temp.Owner = place.Owner;
  temp.VarId = place.Id;
  temp.Index = place.Index;
  if (!ReadVariable(state.Self, state.Other, place.Owner, place.Id, place.Index, temp)) {
    state.Cursor = at;
    RaiseUnknownVariable(state, place.Id);
    return nullptr;
  }
  return &temp;
}

void RaiseFault(Acode &state, const FaultNode &fault) {
  state.Cursor = fault.At;
  RaiseError(state, fault.Message);
}

void SkipAsTheWalker(const TreeStatement &statement, Acode &state) {
  state.Cursor = statement.Start;
  SkipStatement(state);
}

}  // namespace tree_steps
