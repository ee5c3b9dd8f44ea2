/*
 * Holds the slower paths the inline steps fall back on: reading a variable that was not found in
 * place, raising a syntax error at its token, and skipping statements that fault or outrun the
 * budget. Skipping normally subtracts one precomputed cost; the tree is walked only when the
 * budget falls short, to find the token where it ran out. The cursor is set before an error is
 * raised, since it marks the error's position.
 */
#include "script/Code_Tree.h"

#include <new>

#include "Support_Math.h"
#include "script/Code_Variable.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

namespace tree_steps {

// The result points into live storage or at `temp`, so it holds only until that is changed; null
// means the error is already raised.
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

namespace {

// Spends the budget on the statements the walker counts when it skips the statement (or
// meets it in skip mode outside a skip: `met`), in its order; the token of the one it has
// none left for, or -1. The budget must not cover them all.
int32_t SpendSkipping(const TreeStatement &statement, bool met, uint64_t &budget) {
  if ((met ? statement.SkippedRunCost : statement.SkipCost) == 0) return -1;
  // For an if with two branches of cost 1 and a budget of 2, the if and Then use it up, and Else's
  // Start is returned.
  if (budget == 0) return statement.Start;
  --budget;
  int32_t at = -1;
  auto spend = [&budget, &at](const StatementPtr &part, bool partMet) {
    if (part && at < 0) at = SpendSkipping(*part, partMet, budget);
  };
  if (const auto *block = dynamic_cast<const BlockNode *>(&statement)) {
    for (const StatementPtr &inner : block->Statements) spend(inner, true);
  } else if (const auto *choice = dynamic_cast<const IfNode *>(&statement)) {
    spend(choice->Then, false);
    spend(choice->Else, false);
  } else if (const auto *loop = dynamic_cast<const WhileNode *>(&statement)) {
    spend(loop->Body, false);
  } else if (const auto *repeat = dynamic_cast<const RepeatNode *>(&statement)) {
    spend(repeat->Body, false);
  } else if (const auto *with = dynamic_cast<const WithNode *>(&statement)) {
    spend(with->Body, false);
  } else if (const auto *counting = dynamic_cast<const ForNode *>(&statement)) {
    // The first part is met rather than skipped, so its SkippedRunCost decides; the step and the
    // body go by SkipCost.
    spend(counting->Initial, true);
    spend(counting->Step, false);
    spend(counting->Body, false);
  }
  return at;
}

}  // namespace

void SkipToFault(const TreeStatement &statement, Acode &state) {
  uint64_t &budget = state.Script->Nesting.StatementBudget;
  // The budget is tested first: when it runs out on the way, that error is raised and not the
  // syntax error.
  if (budget < statement.SkipCost) return RunOutSkipping(statement, state);
  budget -= statement.SkipCost;
  RaiseFault(state, *statement.SkipFault);
}

void RunOutSkipping(const TreeStatement &statement, Acode &state) {
  uint64_t &budget = state.Script->Nesting.StatementBudget;
  state.Cursor = SpendSkipping(statement, false, budget);
  RaiseError(state, TooManyStatementsMessage);
}

}  // namespace tree_steps
