#include "script/Code_Tree.h"

#include <new>

#include "Support_Math.h"
#include "script/Code_Variable.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

const RValue *TreeExpression::Value(Acode &, RValue &) const {
  return nullptr;
}

bool TreeExpression::Locate(Acode &, VariablePlace &) const {
  return false;
}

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

void SkipAsTheWalker(const TreeStatement &statement, Acode &state) {
  state.Cursor = statement.Start;
  SkipStatement(state);
}

}  // namespace tree_steps

using namespace tree_steps;

// ---- Expressions ------------------------------------------------------------------------

bool IndexedNode::Locate(Acode &state, VariablePlace &place) const {
  RValue temp;
  const RValue *index = ReadNode(*IndexValue, state, temp, At);
  if (!index) return false;
  if (!index->IsReal()) {
    state.Cursor = At;
    RaiseError(state, "wrong type of array index");
    return false;
  }
  place = {OwnerNotGiven, Id, RealToInt(index->Real), &Hint};
  return true;
}

namespace {

// The arguments of one call: a built-in function gets all ten (those not given the real 0),
// a script only those given, which is all it copies into the argument slots.
class ArgumentBuffer {
 public:
  explicit ArgumentBuffer(int made) : made_(made) {
    for (int i = 0; i < made_; ++i) new (bytes_ + i * sizeof(RValue)) RValue();
  }
  ~ArgumentBuffer() {
    for (int i = 0; i < made_; ++i) Values()[i].~RValue();
  }
  ArgumentBuffer(const ArgumentBuffer &) = delete;
  ArgumentBuffer &operator=(const ArgumentBuffer &) = delete;
  RValue *Values() { return std::launder(reinterpret_cast<RValue *>(bytes_)); }

 private:
  alignas(RValue) unsigned char bytes_[sizeof(RValue) * MaxFunctionArguments];
  int made_;
};

}  // namespace

const RValue *CallNode::Value(Acode &state, RValue &temp) const {
  int count = int(Arguments.size());
  ArgumentBuffer buffer(Number >= FirstScriptFunction ? count : MaxFunctionArguments);
  RValue *arguments = buffer.Values();
  for (int i = 0; i < count; ++i) {
    const RValue *argument = ReadNode(*Arguments[size_t(i)], state, arguments[i], ArgumentAt[size_t(i)]);
    if (!argument) return nullptr;
    CopyInto(arguments[i], argument);
  }
  state.Cursor = At;
  if (Number >= FirstScriptFunction &&
      CallScriptDirectly(state, Number, Memo, arguments, count, temp))
    return &temp;
  CallWithArguments(state, Number, arguments, count, temp);
  return state.Stop ? nullptr : &temp;
}

const RValue *UnaryNode::Value(Acode &state, RValue &temp) const {
  const RValue *operand = ReadNode(*Operand, state, temp, At);
  if (!operand) return nullptr;
  CopyInto(temp, operand);
  state.Cursor = At;
  return ApplyUnary(state, Op, temp) ? &temp : nullptr;
}

const RValue *BinaryNode::Value(Acode &state, RValue &temp) const {
  if (ReadsOperandsInPlace) {
    // Reading in place has no effects: in any doubt the general way below reads again.
    const RValue *l = ReadNameQuickly(*Left, state);
    const RValue *r = l ? ReadNameQuickly(*Right, state) : nullptr;
    if (r) return Combine(*this, state, temp, l, r);
  }
  Operand left, right;
  if (Right->Form == ExpressionForm::Constant) {
    // Needs no room for the right operand.
    if (!Take(*Left, state, temp, left)) return nullptr;
    const RValue *l = Read(state, left, temp, At);
    if (!l) return nullptr;
    return Combine(*this, state, temp, l, &static_cast<const ConstantNode &>(*Right).Held);
  }
  RValue rightTemp;
  if (!Take(*Left, state, temp, left) || !Take(*Right, state, rightTemp, right)) return nullptr;
  const RValue *l = Read(state, left, temp, At);
  if (!l) return nullptr;
  const RValue *r = Read(state, right, rightTemp, At);
  if (!r) return nullptr;
  return Combine(*this, state, temp, l, r);
}

bool DottedNode::Locate(Acode &state, VariablePlace &place) const {
  Operand current, step;
  RValue leftTemp, stepTemp;
  if (!Take(*Left, state, leftTemp, current)) return false;
  for (size_t i = 0; i < Steps.size(); ++i) {
    if (!Take(*Steps[i], state, stepTemp, step)) return false;
    const RValue *left = Read(state, current, leftTemp, StepAt[i]);
    if (!left) return false;
    if (!left->IsReal() || !Steps[i]->Reference) {
      state.Cursor = StepAt[i];
      RaiseError(state, "Wrong type of arguments.");
      return false;
    }
    current.Value = nullptr;
    current.Place = step.Place;
    current.Place.Owner = RealToInt(left->Real);
  }
  place = current.Place;
  return true;
}

// ---- Statements -------------------------------------------------------------------------

namespace {

// A compound assignment of a real to a real, done in place as the rule does it when it
// cannot fail; false, nothing done, for any other.
inline bool CombineReals(int32_t op, RValue &current, const RValue &value) {
  if (current.Kind != ValueReal || value.Kind != ValueReal || op == TokenDivideAssign)
    return false;
  if (op == TokenAddAssign)
    current.Real += value.Real;
  else if (op == TokenSubtractAssign)
    current.Real -= value.Real;
  else
    current.Real *= value.Real;
  return true;
}

// A simple or real compound assignment to an element already read, as the general way does
// it; false, nothing done, when it is neither.
inline bool AssignInPlace(const AssignNode &node, Acode &state, RValue &current,
                          const RValue *value) {
  if (node.Op == TokenAssign) {
    state.Cursor = node.At;
    CopyInto(current, value);
    return true;
  }
  if (!CombineReals(node.Op, current, *value)) return false;
  state.Cursor = node.At;
  return true;
}

}  // namespace

void AssignNode::Execute(Acode &state) const {
  ExecuteInGeneral(state);
}

void OwnAssignNode::Execute(Acode &state) const {
  if (state.Self) {
    const auto &variable = static_cast<const VariableNode &>(*Target);
    CVariable *own = state.Self->LocalVars.Find(variable.Id, variable.Hint);
    const RValue *value = own && !own->Values.empty() ? ReadQuickly(*Assigned, state) : nullptr;
    if (value && AssignInPlace(*this, state, own->Values.front(), value)) return;
  }
  ExecuteInGeneral(state);
}

void OwnElementAssignNode::Execute(Acode &state) const {
  int32_t index = 0;
  CVariable *own = OwnElementPlace(static_cast<const IndexedNode &>(*Target), state, index);
  const RValue *value = own && index >= 0 && size_t(index) < own->Values.size()
                            ? ReadQuickly(*Assigned, state)
                            : nullptr;
  if (value && AssignInPlace(*this, state, own->Values[size_t(index)], value)) return;
  ExecuteInGeneral(state);
}

void AssignNode::ExecuteInGeneral(Acode &state) const {
  Operand target;
  RValue temp;  // a target that is no variable is not kept: it only fails the assignment
  if (!Take(*Target, state, temp, target) || Op == 0) return;
  const RValue *value = ReadNode(*Assigned, state, temp, At);
  if (!value) return;
  state.Cursor = At;
  if (!Target->Reference) {
    RaiseError(state, "Left-hand side of assignment is not a variable.");
    return;
  }
  const VariablePlace &place = target.Place;
  // An existing element of the running instance's own variable changes where it is.
  CVariable *own = nullptr;
  if ((place.Owner == OwnerNotGiven || place.Owner == OwnerSelf) && state.Self &&
      !IsBuiltInVariableId(place.Id)) {
    own = FindOwn(*state.Self, place);
    if (own && (place.Index < 0 || size_t(place.Index) >= own->Values.size())) own = nullptr;
  }
  if (Op != TokenAssign) {
    if (own) {
      RValue &current = own->Values[size_t(place.Index)];
      if (CombineReals(Op, current, *value)) return;
      ApplyCompound(state, Op, current, *value);
      return;
    }
    RValue current;
    if (!ReadVariable(state.Self, state.Other, place.Owner, place.Id, place.Index, current)) {
      RaiseUnknownVariable(state, place.Id);
      return;
    }
    if (!ApplyCompound(state, Op, current, *value)) return;
    temp = std::move(current);
    value = &temp;
  } else if (own) {
    if (value == &temp)
      own->Values[size_t(place.Index)] = std::move(temp);  // a value made here, not copied
    else
      CopyInto(own->Values[size_t(place.Index)], value);
    return;
  }
  if (!WriteVariable(state.Self, state.Other, place.Owner, place.Id, place.Index,
                     value == &temp ? std::move(temp) : RValue(*value)))
    RaiseError(state, "Cannot assign a value to the variable.");
}

void BlockNode::Execute(Acode &state) const {
  for (const StatementPtr &statement : Statements) {
    Run(*statement, state);
    if (state.Stop) return;
  }
}

void IfNode::Execute(Acode &state) const {
  bool ran;
  bool holds = Test(*Condition, state, At, ran);
  if (!ran) return;
  if (holds)
    Run(*Then, state);
  else
    Skip(*Then, state);
  if (state.Stop || !Else) return;
  if (holds)
    Skip(*Else, state);
  else
    Run(*Else, state);
}

void WhileNode::Execute(Acode &state) const {
  for (;;) {
    bool ran;
    bool holds = Test(*Condition, state, At, ran);
    if (!ran) return;
    if (!holds) {
      Skip(*Body, state);
      return;
    }
    Run(*Body, state);
    if (state.Stop) return;
  }
}

namespace {

// A counting loop's step and test at once: what running the step and then QuickTest give,
// for a variable that holds a real. -1, nothing done, for anything else, which takes the
// general way. The step runs where the body just ran, so the body's nesting check holds
// for it too.
inline int CountAndTest(const ForNode &node, Acode &state) {
  uint64_t &budget = state.Script->Nesting.StatementBudget;
  if (budget == 0 || !state.Self) return -1;
  const auto &step = static_cast<const AssignNode &>(*node.Step);
  const auto &variable = static_cast<const VariableNode &>(*step.Target);
  CVariable *own = state.Self->LocalVars.Find(variable.Id, variable.Hint);
  if (!own || own->Values.empty()) return -1;
  RValue &counter = own->Values.front();
  if (counter.Kind != ValueReal || !counter.Str.empty()) return -1;
  --budget;
  CheckInterrupt();
  double by = static_cast<const ConstantNode &>(*step.Assigned).Held.Real;
  counter.Real = step.Op == TokenAddAssign ? counter.Real + by : counter.Real - by;
  state.Cursor = step.At;
  const auto &test = static_cast<const BinaryNode &>(*node.Condition);
  double bound = static_cast<const ConstantNode &>(*test.Right).Held.Real;
  return ComparisonHolds(test.Op, counter.Real - bound) ? 1 : 0;
}

}  // namespace

void ForNode::Execute(Acode &state) const {
  Run(*Initial, state);
  if (state.Stop) return;
  Operand condition;
  RValue temp;
  if (!Take(*Condition, state, temp, condition)) return;
  // The walker passes over the step before the first pass.
  Skip(*Step, state);
  if (state.Stop) return;
  for (;;) {
    const RValue *holds = Read(state, condition, temp, At);
    if (!holds) return;
    if (!ConditionTrue(holds->Real)) {
      Skip(*Body, state);
      return;
    }
    for (;;) {
      Run(*Body, state);
      if (state.Stop) return;
      int quick = Counting ? CountAndTest(*this, state) : -1;
      if (quick < 0) {
        Run(*Step, state);
        if (state.Stop) return;
        quick = QuickTest(*Condition, state);
      }
      if (quick < 0) break;
      if (quick == 0) {
        Skip(*Body, state);
        return;
      }
    }
    if (!Take(*Condition, state, temp, condition)) return;
  }
}

void RepeatNode::Execute(Acode &state) const {
  RValue temp;
  const RValue *count = ReadNode(*Count, state, temp, At);
  if (!count) return;
  int32_t times = RealToInt(count->Real);
  if (times <= 0) {
    Skip(*Body, state);
    return;
  }
  for (int32_t i = 0; i < times; ++i) {
    Run(*Body, state);
    if (state.Stop) return;
  }
}

void WithNode::Execute(Acode &state) const {
  RValue temp;
  const RValue *target = ReadNode(*Target, state, temp, At);
  if (!target) return;
  state.Cursor = DoAt;
  VisitWithTarget(state, RealToInt(target->Real), [this, &state] { Run(*Body, state); });
  Skip(*Body, state);
}

void ExitNode::Execute(Acode &state) const {
  state.Stop = true;
}

void ReturnNode::Execute(Acode &state) const {
  // The value is made where it is kept: nothing reads the run's result before its return.
  const RValue *value = ReadNode(*Returned, state, state.Result, At);
  if (!value) {
    state.Result = RValue();  // a return that failed gives nothing
    return;
  }
  CopyInto(state.Result, value);
  state.Stop = true;
}

// ---- Running ----------------------------------------------------------------------------

void EvaluateTree(const CodeTree &tree, Acode &state, RValue &out) {
  RValue temp;
  const RValue *value = ReadNode(*tree.Expression, state, temp, tree.ExpressionEnd);
  if (value) out = *value;
}
