#include "script/Code_Program.h"

#include <new>
#include <utility>

#include "Support_Math.h"
#include "script/Code_Host.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

using namespace tree_steps;

// Registers a frame holds in itself; more are taken from the heap.
constexpr int32_t InlineRegisters = 8;

namespace {

class Lowering {
 public:
  explicit Lowering(CodeProgram &program) : program_(program) {}

  void Statements(const std::vector<StatementPtr> &statements) {
    for (const StatementPtr &statement : statements) Statement(*statement);
  }
  void Expression(const TreeExpression &node, int32_t end) {
    ProgramSource value = Take(node);
    Emit(ProgramOp::Yield, value, end, 0);
  }
  void End() {
    Flush();
    Emit(ProgramOp::End);
    DeferredAssignments();
  }

 private:
  ProgramStep &Emit(ProgramOp op) {
    program_.Steps.emplace_back();
    ProgramStep &step = program_.Steps.back();
    step.Op = op;
    if (begins_) {
      step.Begins = true;
      step.Start = start_;
      begins_ = false;
    }
    return step;
  }
  // A step that reads `left` at the token `at` into `destination`.
  ProgramStep &Emit(ProgramOp op, const ProgramSource &left, int32_t at, int32_t destination) {
    ProgramStep &step = Emit(op);
    step.Left = left;
    step.At = at;
    step.Destination = destination;
    return step;
  }
  ProgramStep &At(int32_t index) { return program_.Steps[size_t(index)]; }
  // A statement's checks are made by its first step; one that has none yet gets a step of
  // its own, before another statement begins and before a place that is jumped to.
  void Flush() {
    if (begins_) Emit(ProgramOp::Statement);
  }
  // Where the next step will be: a place that is jumped to.
  int32_t Label() {
    Flush();
    return Here();
  }
  int32_t Here() const { return int32_t(program_.Steps.size()); }
  int32_t Allocate(int32_t count = 1) {
    int32_t first = next_;
    next_ += count;
    if (next_ > program_.Registers) program_.Registers = next_;
    return first;
  }
  static ProgramSource InRegister(int32_t index) {
    ProgramSource source;
    source.Is = ProgramSource::Register;
    source.Index = index;
    return source;
  }
  static ProgramSource LocatedIn(int32_t index, int32_t *hint) {
    ProgramSource source = InRegister(index);
    source.Is = ProgramSource::Located;
    source.Hint = hint;
    return source;
  }

  // ---- Statements ----

  void Statement(const TreeStatement &statement) {
    next_ = floor_;  // no register outlives the statement that fills it but a loop's count
    if (Lowers(statement, &Lowering::Block) || Lowers(statement, &Lowering::Assign) ||
        Lowers(statement, &Lowering::If) || Lowers(statement, &Lowering::While) ||
        Lowers(statement, &Lowering::For) || Lowers(statement, &Lowering::Repeat) ||
        Lowers(statement, &Lowering::With) || Lowers(statement, &Lowering::Return) ||
        Lowers(statement, &Lowering::Exit) || Lowers(statement, &Lowering::FaultStatement))
      return;
    Begin(statement);  // the empty statement
  }

  // Lowers the statement with `lower` when it is a node of the kind `lower` takes.
  template <class Node>
  bool Lowers(const TreeStatement &statement, void (Lowering::*lower)(const Node &)) {
    const auto *node = dynamic_cast<const Node *>(&statement);
    if (node) (this->*lower)(*node);
    return node != nullptr;
  }

  void Block(const BlockNode &node) {
    Begin(node);
    for (const StatementPtr &inner : node.Statements) Statement(*inner);
  }

  void Return(const ReturnNode &node) {
    Begin(node);
    ProgramSource value = Take(*node.Returned);
    if (ReturnsCombined(value)) return;
    Emit(ProgramOp::Return, value, node.At, 0);
  }

  void Exit(const ExitNode &node) {
    Begin(node);
    Emit(ProgramOp::Exit);
  }

  void FaultStatement(const FaultStatementNode &node) {
    if (node.Counted)
      Begin(node);
    else
      Flush();
    Take(*node.Raised);
  }

  // A return of what the last step combines: that step puts it straight into the result.
  bool ReturnsCombined(const ProgramSource &value) {
    if (value.Is != ProgramSource::Register || begins_ || program_.Steps.empty()) return false;
    ProgramStep &last = program_.Steps.back();
    if (last.Destination != value.Index) return false;
    if (last.Op == ProgramOp::Combine)
      last.Op = ProgramOp::CombineAndReturn;
    else if (last.Op == ProgramOp::CombineValues)
      last.Op = ProgramOp::CombineValuesAndReturn;
    else
      return false;
    return true;
  }

  void Begin(const TreeStatement &statement) {
    Flush();
    begins_ = true;
    start_ = statement.Start;
  }

  void Skip(const TreeStatement &statement) { Emit(ProgramOp::Skip).Statement = &statement; }

  // The commonest assignments first try a step that does them in place; what it cannot do
  // goes on to the general steps, which it otherwise jumps over.
  // The commonest assignments are one step that does them in place and goes on; what it
  // cannot do at a run it leaves to the general steps, kept out of the way after the
  // program's end, which come back after it.
  void Assign(const AssignNode &node) {
    Begin(node);
    if (dynamic_cast<const OwnAssignNode *>(&node) ||
        dynamic_cast<const OwnElementAssignNode *>(&node)) {
      deferred_.push_back({&node, Here(), floor_});
      Emit(dynamic_cast<const OwnAssignNode *>(&node) ? ProgramOp::AssignOwn
                                                      : ProgramOp::AssignOwnElement)
          .Of = &node;
      return;
    }
    GeneralAssign(node);
  }

  void GeneralAssign(const AssignNode &node) {
    ProgramSource target = Place(*node.Target);
    if (node.Op == 0) return;
    ProgramSource value = Take(*node.Assigned);
    int32_t scratch = Allocate();
    ProgramStep &step = Emit(ProgramOp::Assign, target, node.At, 0);
    step.Of = &node;
    step.Right = value;
    step.Scratch = scratch;
  }

  // The general steps of the assignments that first try in place.
  void DeferredAssignments() {
    for (const Deferred &deferred : deferred_) {
      At(deferred.Step).Target = Here();
      next_ = deferred.Floor;
      GeneralAssign(static_cast<const AssignNode &>(*deferred.Node));
      Emit(ProgramOp::Jump).Target = deferred.Step + 1;
    }
  }

  // The steps that test a condition, going on past them when it holds; Holds and Otherwise
  // say where each way leads.
  struct Tested {
    int32_t Quick = -1;
    int32_t Unless = 0;
  };
  Tested Condition(const TreeExpression &condition, int32_t at) {
    Tested tested;
    if (condition.Form == ExpressionForm::Binary &&
        static_cast<const BinaryNode &>(condition).ComparesWithConstant) {
      // Decided at once in place when its operand allows.
      const auto &binary = static_cast<const BinaryNode &>(condition);
      const RValue &constant = static_cast<const ConstantNode &>(*binary.Right).Held;
      bool inPlace = binary.Left->Form == ExpressionForm::Slot && constant.IsReal();
      tested.Quick = Here();
      ProgramStep &step = Emit(inPlace ? ProgramOp::TestInPlace : ProgramOp::QuickTest);
      step.Node = &condition;
      if (inPlace) {
        step.Left.Value = static_cast<const VariableNode &>(*binary.Left).Slot;
        step.Compare = binary.Op;
        step.Constant = constant.Real;
      }
    }
    ProgramSource value = Take(condition);
    int32_t scratch = Allocate();
    tested.Unless = Here();
    Emit(ProgramOp::JumpUnless, value, at, scratch);
    return tested;
  }
  void Holds(const Tested &tested, int32_t where) {
    if (tested.Quick >= 0) At(tested.Quick).Alternative = where;
  }
  // Where the condition leads when it does not hold: `skipped` skipped, then on.
  void Otherwise(const Tested &tested, const TreeStatement *skipped) {
    At(tested.Unless).Target = Label();
    if (skipped) Skip(*skipped);
    if (tested.Quick < 0) return;
    ProgramStep &quick = At(tested.Quick);
    quick.Statement = skipped;  // the quick test skips it itself
    quick.Target = Label();
  }

  void If(const IfNode &node) {
    Begin(node);
    Tested tested = Condition(*node.Condition, node.At);
    if (!node.Then) return;  // the condition raises a syntax error
    Holds(tested, Label());
    Statement(*node.Then);
    if (node.Else) Skip(*node.Else);
    Flush();
    int32_t jump = Here();
    Emit(ProgramOp::Jump);
    Otherwise(tested, node.Then.get());
    if (node.Else) Statement(*node.Else);
    At(jump).Target = Label();
  }

  void While(const WhileNode &node) {
    Begin(node);
    int32_t top = Label();  // the while's own checks are made once
    Tested tested = Condition(*node.Condition, node.At);
    if (!node.Body) return;  // the condition raises a syntax error
    Holds(tested, Label());
    Statement(*node.Body);
    Flush();
    Emit(ProgramOp::Jump).Target = top;
    Otherwise(tested, node.Body.get());
  }

  void For(const ForNode &node) {
    Begin(node);
    // A part with a syntax error raises it: the parts after it are not there.
    if (node.OpenFault) {
      Take(*node.OpenFault);
      return;
    }
    Statement(*node.Initial);
    if (!node.Condition) return;
    next_ = floor_;
    // The walker takes the condition, passes over the step, and only then reads it.
    ProgramSource condition = Take(*node.Condition);
    if (!node.Step) return;
    Skip(*node.Step);
    if (node.CloseFault) {
      Take(*node.CloseFault);
      return;
    }
    if (!node.Body) return;
    int32_t scratch = Allocate();
    int32_t first = Here();
    Emit(ProgramOp::JumpUnless, condition, node.At, scratch);
    int32_t body = Label();
    Statement(*node.Body);
    int32_t counting = -1;
    if (node.Counting) {
      Flush();
      counting = Here();
      ProgramStep &step = Emit(ProgramOp::CountAndTest);
      step.Of = &node;
      step.Statement = node.Body.get();
      step.Alternative = body;
    }
    Statement(*node.Step);
    next_ = floor_;
    Tested tested = Condition(*node.Condition, node.At);
    Holds(tested, body);
    Emit(ProgramOp::Jump).Target = body;
    int32_t otherwise = Here();
    Otherwise(tested, node.Body.get());
    At(first).Target = otherwise;
    if (counting >= 0) At(counting).Target = Label();
  }

  void Repeat(const RepeatNode &node) {
    Begin(node);
    ProgramSource count = Take(*node.Count);
    int32_t counter = Allocate();
    int32_t begin = Here();
    if (!node.Body) return;  // the count raises a syntax error
    Emit(ProgramOp::RepeatBegin, count, node.At, counter).Statement = node.Body.get();
    int32_t body = Label();
    int32_t floor = std::exchange(floor_, next_);  // the count lives through the body
    Statement(*node.Body);
    floor_ = floor;
    Flush();
    ProgramStep &again = Emit(ProgramOp::RepeatNext);
    again.Destination = counter;
    again.Target = body;
    At(begin).Target = Label();
  }

  void With(const WithNode &node) {
    Begin(node);
    ProgramSource target = Take(*node.Target);
    if (!node.Body) return;  // the target raises a syntax error
    int32_t record = withs_++;
    if (withs_ > program_.Withs) program_.Withs = withs_;
    int32_t scratch = Allocate();
    int32_t begin = Here();
    ProgramStep &step = Emit(ProgramOp::WithBegin, target, node.At, scratch);
    step.First = node.DoAt;
    step.Count = record;
    int32_t body = Label();
    Statement(*node.Body);
    Flush();
    ProgramStep &next = Emit(ProgramOp::WithNext);
    next.Count = record;
    next.Target = body;
    At(begin).Target = Label();
    Skip(*node.Body);  // the walker passes over the body once it has run it for all
    --withs_;
  }

  // ---- Expressions ----

  // An operand as the walker takes it before it reads it: a constant or a name stays
  // where it is, an element is located now, a value is made now (into `destination` when
  // that is not -1). Its consumer reads it.
  ProgramSource Take(const TreeExpression &node, int32_t destination = -1) {
    ProgramSource source;
    if (node.Form == ExpressionForm::Constant) {
      source.Value = &static_cast<const ConstantNode &>(node).Held;
      return source;
    }
    if (IsPlainName(node.Form)) {
      const auto &name = static_cast<const VariableNode &>(node);
      if (name.Slot) {
        source.Value = name.Slot;
      } else {
        source.Is = ProgramSource::Name;
        source.Node = &name;
      }
      return source;
    }
    if (node.Form == ExpressionForm::Indexed) return Locate(static_cast<const IndexedNode &>(node));
    if (node.Form == ExpressionForm::Binary)
      return Binary(static_cast<const BinaryNode &>(node), destination);
    if (const auto *call = dynamic_cast<const CallNode *>(&node))
      return call->Number >= FirstScriptFunction ? Call(*call, destination)
                                                 : CallBuiltIn(*call, destination);
    if (const auto *unary = dynamic_cast<const UnaryNode *>(&node))
      return Unary(*unary, destination);
    if (const auto *fault = dynamic_cast<const FaultNode *>(&node)) return Fault(*fault);
    return Dotted(static_cast<const DottedNode &>(node));
  }

  // What the walker parsed before the error (read, when it reads it), then the error. The
  // value it gives is never read: the run stops.
  ProgramSource Fault(const FaultNode &node) {
    if (node.Before) {
      ProgramSource before = Take(*node.Before);
      if (node.ReadsBefore) Emit(ProgramOp::Copy, before, node.At, Allocate());
    }
    Emit(ProgramOp::Fault).Node = &node;
    ProgramSource none;
    none.Value = &zeroValue;
    return none;
  }

  // As Take, but a plain name stays a name even when it is an argument slot: the element
  // it names is wanted, not only its value.
  ProgramSource Place(const TreeExpression &node) {
    if (!IsPlainName(node.Form)) return Take(node);
    ProgramSource source;
    source.Is = ProgramSource::Name;
    source.Node = &static_cast<const VariableNode &>(node);
    return source;
  }

  // The operand in a register of its own, read now at `at` (into `destination`).
  ProgramSource Value(const TreeExpression &node, int32_t at, int32_t destination) {
    ProgramSource source = Take(node, destination);
    if (source.Is == ProgramSource::Register && source.Index == destination) return source;
    Emit(ProgramOp::Copy, source, at, destination);
    return InRegister(destination);
  }

  ProgramSource Locate(const IndexedNode &node) {
    ProgramSource index = Take(*node.IndexValue);
    int32_t into = Allocate();
    Emit(ProgramOp::Locate, index, node.At, into).Node = &node;
    return LocatedIn(into, &node.Hint);
  }

  // a.b.c: each dot reads what is left of it after taking what is right of it.
  ProgramSource Dotted(const DottedNode &node) {
    ProgramSource current = Take(*node.Left);
    for (size_t i = 0; i < node.Steps.size(); ++i) {
      const TreeExpression &named = *node.Steps[i];
      ProgramSource right = Place(named);
      int32_t into = Allocate();
      ProgramStep &step = Emit(ProgramOp::Dot, current, node.StepAt[i], into);
      step.Right = right;
      step.Count = named.Reference ? 1 : 0;
      current = LocatedIn(into, right.Is == ProgramSource::Name ? &right.Node->Hint : right.Hint);
    }
    return current;
  }

  ProgramSource Unary(const UnaryNode &node, int32_t destination) {
    ProgramSource operand = Take(*node.Operand);
    int32_t into = destination >= 0                        ? destination
                   : operand.Is == ProgramSource::Register ? operand.Index
                                                           : Allocate();
    Emit(ProgramOp::Unary, operand, node.At, into).Node = &node;
    return InRegister(into);
  }

  ProgramSource Binary(const BinaryNode &node, int32_t destination) {
    ProgramSource left = Take(*node.Left);
    ProgramSource right = Take(*node.Right);
    int32_t into = destination >= 0                     ? destination
                   : left.Is == ProgramSource::Register ? left.Index
                                                        : Allocate();
    bool names = left.Is == ProgramSource::Name || left.Is == ProgramSource::Located ||
                 right.Is == ProgramSource::Name || right.Is == ProgramSource::Located;
    ProgramStep &step = Emit(names ? ProgramOp::Combine : ProgramOp::CombineValues);
    step.Node = &node;
    step.Left = left;
    step.Right = right;
    step.Destination = into;
    bool readsRight = right.Is == ProgramSource::Name || right.Is == ProgramSource::Located;
    step.Scratch = readsRight ? Allocate() : into;
    step.At = node.At;
    return InRegister(into);
  }

  // Each argument is read before the next one is taken.
  void Arguments(const CallNode &node, int32_t first) {
    for (size_t i = 0; i < node.Arguments.size(); ++i)
      Value(*node.Arguments[i], node.ArgumentAt[i], first + int32_t(i));
  }

  ProgramSource Call(const CallNode &node, int32_t destination) {
    int32_t count = int32_t(node.Arguments.size());
    int32_t into = destination >= 0 || count == 0 ? destination : next_;
    if (into < 0) into = Allocate();
    int32_t first = Allocate(count);
    Arguments(node, first);
    ProgramStep &step = Emit(ProgramOp::Call);
    step.Node = &node;
    step.First = first;
    step.Count = count;
    step.Destination = into;
    step.At = node.At;
    return InRegister(into);
  }

  // A built-in function is handed all ten slots, those not given the real 0.
  ProgramSource CallBuiltIn(const CallNode &node, int32_t destination) {
    int32_t first = Allocate(MaxFunctionArguments);
    int32_t into = destination >= 0 ? destination : first;
    Arguments(node, first);
    ProgramStep &step = Emit(ProgramOp::CallBuiltIn);
    step.Node = &node;
    step.First = first;
    step.Count = int32_t(node.Arguments.size());
    step.Destination = into;
    step.At = node.At;
    return InRegister(into);
  }

  CodeProgram &program_;
  int32_t next_ = 0;     // the first register no live value is in
  int32_t floor_ = 0;    // registers below stay live through the statements of a loop
  int32_t withs_ = 0;    // with statements around the statement being lowered
  bool begins_ = false;  // a statement began whose checks no step makes yet
  int32_t start_ = 0;
  struct Deferred {
    const TreeStatement *Node;
    int32_t Step;   // the step that tries in place
    int32_t Floor;  // registers the loops around it keep
  };
  std::vector<Deferred> deferred_;
};

// The element a name or a located source names.
[[gnu::always_inline]] inline VariablePlace PlaceOf(const ProgramSource &source,
                                                    const RValue *registers) {
  if (source.Is == ProgramSource::Name)
    return {OwnerNotGiven, source.Node->Id, 0, &source.Node->Hint};
  const RValue &located = registers[source.Index];
  return {located.Owner, located.VarId, located.Index, source.Hint};
}

// The operand, read as its consumer reads it: a name or an element now, into `temp` when it
// is not read in place; null when the run stopped.
[[gnu::always_inline]] inline const RValue *Read(const ProgramSource &source, Acode &state,
                                                 RValue *registers, RValue &temp, int32_t at) {
  if (source.Is == ProgramSource::Register) return &registers[source.Index];
  if (source.Is == ProgramSource::Fixed) return source.Value;
  Operand operand;
  operand.Place = PlaceOf(source, registers);
  return tree_steps::Read(state, operand, temp, at);
}

// The operand of a step that reads no name: a register, or a value at a fixed place.
[[gnu::always_inline]] inline const RValue *Place(const ProgramSource &source, RValue *registers) {
  return source.Is == ProgramSource::Fixed ? source.Value : registers + source.Index;
}

// A Combine step's operator on its operands, into `into`; false when the run stopped.
template <bool ReadsNames>
[[gnu::always_inline]] inline bool CombineStep(const ProgramStep &step, Acode &state,
                                               RValue *registers, RValue &into) {
  const RValue *l, *r;
  if constexpr (ReadsNames) {
    l = Read(step.Left, state, registers, into, step.At);
    if (!l) return false;
    r = Read(step.Right, state, registers, registers[step.Scratch], step.At);
    if (!r) return false;
  } else {
    l = Place(step.Left, registers);
    r = Place(step.Right, registers);
  }
  return Combine(static_cast<const BinaryNode &>(*step.Node), state, into, l, r) != nullptr;
}

// ---- Assignments ----

// A compound assignment of a real to a real, done in place as the rule does it when it
// cannot fail; false, nothing done, for any other.
inline bool CombineReals(int32_t op, RValue &current, const RValue &value) {
  if (current.Kind != ValueReal || value.Kind != ValueReal || op == TokenDivideAssign) return false;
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
[[gnu::always_inline]] inline bool AssignInPlace(const AssignNode &node, Acode &state, RValue &current,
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

// A plain variable of the running instance given a value read in place; false, nothing
// done, when it is not so at this run.
[[gnu::always_inline]] inline bool AssignOwn(const AssignNode &node, Acode &state) {
  if (!state.Self) return false;
  const auto &variable = static_cast<const VariableNode &>(*node.Target);
  CVariable *own = state.Self->LocalVars.Find(variable.Id, variable.Hint);
  const RValue *value = own && !own->Values.empty() ? ReadQuickly(*node.Assigned, state) : nullptr;
  return value && AssignInPlace(node, state, own->Values.front(), value);
}

[[gnu::always_inline]] inline bool AssignOwnElement(const AssignNode &node, Acode &state) {
  int32_t index = 0;
  CVariable *own = OwnElementPlace(static_cast<const IndexedNode &>(*node.Target), state, index);
  const RValue *value = own && index >= 0 && size_t(index) < own->Values.size()
                            ? ReadQuickly(*node.Assigned, state)
                            : nullptr;
  return value && AssignInPlace(node, state, own->Values[size_t(index)], value);
}

// The general assignment: the value read, the rule of its operator applied, the element
// written; false when the run stopped.
[[gnu::noinline]] bool Assign(const ProgramStep &step, Acode &state, RValue *registers) {
  const auto &node = static_cast<const AssignNode &>(*step.Of);
  RValue &temp = registers[step.Scratch];
  const RValue *value = Read(step.Right, state, registers, temp, step.At);
  if (!value) return false;
  // A value made for the assignment is taken, not copied once more.
  bool made = value == &temp ||
              (step.Right.Is == ProgramSource::Register && value == &registers[step.Right.Index]);
  state.Cursor = node.At;
  if (!node.Target->Reference) {
    RaiseError(state, "Left-hand side of assignment is not a variable.");
    return false;
  }
  const VariablePlace place = PlaceOf(step.Left, registers);
  // An existing element of the running instance's own variable changes where it is.
  CVariable *own = nullptr;
  if ((place.Owner == OwnerNotGiven || place.Owner == OwnerSelf) && state.Self &&
      !IsBuiltInVariableId(place.Id)) {
    own = FindOwn(*state.Self, place);
    if (own && (place.Index < 0 || size_t(place.Index) >= own->Values.size())) own = nullptr;
  }
  if (node.Op != TokenAssign) {
    if (own) {
      RValue &current = own->Values[size_t(place.Index)];
      if (CombineReals(node.Op, current, *value)) return true;
      return ApplyCompound(state, node.Op, current, *value);
    }
    RValue current;
    if (!ReadVariable(state.Self, state.Other, place.Owner, place.Id, place.Index, current)) {
      RaiseUnknownVariable(state, place.Id);
      return false;
    }
    if (!ApplyCompound(state, node.Op, current, *value)) return false;
    temp = std::move(current);
    value = &temp;
    made = true;
  } else if (own) {
    RValue &element = own->Values[size_t(place.Index)];
    if (made)
      element = std::move(*const_cast<RValue *>(value));
    else
      CopyInto(element, value);
    return true;
  }
  if (!WriteVariable(state.Self, state.Other, place.Owner, place.Id, place.Index,
                     made ? std::move(*const_cast<RValue *>(value)) : RValue(*value))) {
    RaiseError(state, "Cannot assign a value to the variable.");
    return false;
  }
  return true;
}

// A counting loop's step and test at once: what running the step and then QuickTest give,
// for a variable that holds a real. -1, nothing done, for anything else, which takes the
// general way. The step runs where the body just ran, so the body's nesting check holds
// for it too.
[[gnu::always_inline]] inline int CountAndTest(const ForNode &node, Acode &state) {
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

std::unique_ptr<CodeProgram> LowerStatements(const CodeTree &tree) {
  auto program = std::make_unique<CodeProgram>();
  Lowering lowering(*program);
  lowering.Statements(tree.Statements);
  lowering.End();
  program->FitsAnyFrame = program->Registers <= InlineRegisters && program->Withs == 0;
  return program;
}

std::unique_ptr<CodeProgram> LowerExpression(const CodeTree &tree) {
  auto program = std::make_unique<CodeProgram>();
  Lowering lowering(*program);
  lowering.Expression(*tree.Expression, tree.ExpressionEnd);
  program->FitsAnyFrame = program->Registers <= InlineRegisters && program->Withs == 0;
  return program;
}

namespace {

// ---- Frames ----

// How many runs of programs may be in progress at once: a script that calls itself without
// end is stopped here, as a call that would leave too little of the machine's stack is.
constexpr size_t MaxFrames = 10000;

// A with statement in progress: whose turn it is and who were self and other before.
struct WithRecord {
  CScriptInstance *Self = nullptr;
  CScriptInstance *Other = nullptr;
  int32_t Owner = 0;     // the object, or all, whose instances take their turns
  int32_t Count = 0;     // positions to visit: none for a with of one instance
  int32_t Position = 0;  // the next position
};

// One run of a program in the loop of steps. A script that a program's step calls runs in
// a frame of its own on top of its caller's, in the same loop, rather than deeper on the
// machine's stack. Frames stay at fixed addresses: a callee's result room is a register of
// its caller's frame, and its argument slots' saved values are linked from the language
// state while it runs.
struct ProgramFrame {
  ProgramFrame *Below = nullptr;  // the caller's frame, or the outer loop's
  ProgramFrame *Above = nullptr;  // made for an earlier run, kept for the next
  const ProgramStep *Steps = nullptr;
  const ProgramStep *Next = nullptr;  // where the frame goes on when its callee ends
  Acode *State = nullptr;             // the first frame's is its caller's; a call's in StateRoom
  RValue *Registers = nullptr;
  int32_t Used = 0;     // registers the run has
  bool Called = false;  // a call's frame: CallRoom holds its argument slots' scope
  size_t Depth = 0;     // frames from the bottom up to this one, this one included
  int32_t HeapCount = 0;
  std::unique_ptr<RValue[]> Heap;  // for a program with more registers than fit inline
  int32_t WithCount = 0;
  std::unique_ptr<WithRecord[]> Withs;
  RValue Inline[InlineRegisters];
  alignas(Acode) unsigned char StateRoom[sizeof(Acode)];
  alignas(ArgumentCallScope) unsigned char CallRoom[sizeof(ArgumentCallScope)];

  ArgumentCallScope &Call() {
    return *std::launder(reinterpret_cast<ArgumentCallScope *>(CallRoom));
  }
};

// The frames of every loop of steps in progress, innermost on top: a loop that a built-in
// function begins within another (an event it performs) stacks its frames above the outer
// loop's.
class FrameStack {
 public:
  ~FrameStack() {
    for (ProgramFrame *frame = bottom_.Above; frame;) delete std::exchange(frame, frame->Above);
  }
  ProgramFrame *Top() const { return top_; }
  bool Full() const { return top_->Depth >= MaxFrames; }

  // A frame for a run of the program; unchanged when memory runs out. Its registers hold
  // what an earlier run left (texts let go of): every step writes a register whole before
  // it reads it, as it must when a register serves one statement after another.
  [[gnu::always_inline]] ProgramFrame &Push(const CodeProgram &program) {
    ProgramFrame *frame = top_->Above;
    int32_t count = program.Registers;
    if (frame && program.FitsAnyFrame)
      frame->Registers = frame->Inline;
    else
      frame = Make(program);
    frame->Below = top_;
    top_ = frame;
    frame->Steps = frame->Next = program.Steps.data();
    frame->Used = count;
    frame->Called = false;
    return *frame;
  }

  // Ends the innermost frame; a call's as its script's run ends (the error reported again
  // when one was raised in it or below it), then its argument slots get their values back.
  [[gnu::always_inline]] void Pop() {
    ProgramFrame &frame = *top_;
    if (frame.Called) {
      if (ScriptState().LastError.Flag) ReportCodeError();
      frame.Call().~ArgumentCallScope();
    }
    for (RValue *value = frame.Registers, *end = value + frame.Used; value != end; ++value)
      value->Str.reset();
    top_ = frame.Below;
  }

 private:
  // The frame above the top made, or given room for the program's registers and withs.
  [[gnu::noinline]] ProgramFrame *Make(const CodeProgram &program) {
    ProgramFrame *frame = top_->Above;
    if (!frame) {
      frame = top_->Above = new ProgramFrame;
      frame->Depth = top_->Depth + 1;
    }
    int32_t count = program.Registers;
    if (count <= InlineRegisters) {
      frame->Registers = frame->Inline;
    } else {
      if (frame->HeapCount < count) {
        frame->Heap = std::make_unique<RValue[]>(size_t(count));
        frame->HeapCount = count;
      }
      frame->Registers = frame->Heap.get();
    }
    if (frame->WithCount < program.Withs) {
      frame->Withs = std::make_unique<WithRecord[]>(size_t(program.Withs));
      frame->WithCount = program.Withs;
    }
    return frame;
  }

  ProgramFrame bottom_;  // below every loop's first frame: never run
  ProgramFrame *top_ = &bottom_;
};

FrameStack frameStack;

// A call of the script's program, begun in a frame of its own as a script's run begins:
// the arguments (made for the call) moved into the slots, the result room emptied, the
// error flag cleared.
[[gnu::always_inline]] inline ProgramFrame &BeginCall(const CalledCode &called, const Acode &caller,
                                                      RValue *arguments, int count,
                                                      RValue &result) {
  ProgramFrame &frame = frameStack.Push(*called.Program);
  frame.Called = true;
  new (frame.CallRoom) ArgumentCallScope(ArgumentCallScope::Taking, arguments, count);
  ScriptState().LastError.Flag = false;
  result.Reset();
  frame.State =
      new (frame.StateRoom) Acode(*called.Tokens, *called.Text, caller.Self, caller.Other, result);
  return frame;
}

// ---- With ----

// Makes the instance self for a turn of the body, the self of before its other.
inline void TakeTurn(Acode &state, const WithRecord &with, CScriptInstance *instance) {
  state.Self = instance;
  state.Other = with.Self;
}

// The next instance of the record's list that is not destroyed when its turn comes; false
// when none is left.
bool NextInstance(Acode &state, WithRecord &with) {
  IScriptHost *host = state.Script->Host;
  while (with.Position < with.Count) {
    CScriptInstance *instance = host->InstanceAt(with.Owner, with.Position++);
    if (instance && !instance->Destroyed) {
      TakeTurn(state, with, instance);
      return true;
    }
  }
  return false;
}

// What a with statement's target means: true when the body runs for a first instance (now
// self), false when for none; the run stops for the target global.
bool BeginWith(Acode &state, WithRecord &with, int32_t target) {
  with.Self = state.Self;
  with.Other = state.Other;
  with.Count = with.Position = 0;
  IScriptHost *host = state.Script->Host;
  if (target >= FirstInstanceId) {
    CScriptInstance *instance = host ? host->FindInstance(target) : nullptr;
    if (!instance || instance->Destroyed) return false;
    TakeTurn(state, with, instance);
    return true;
  }
  if (target >= 0 || target < OwnerNotGiven || target == OwnerAll) {
    // Instances the body creates are not visited: the count is taken once.
    if (!host) return false;
    with.Owner = target;
    with.Count = host->InstanceCount(target);
    return NextInstance(state, with);
  }
  if (target == OwnerGlobal) {
    RaiseError(state, "Cannot use global in with statement.");
    return false;
  }
  if (target == OwnerOther) {
    TakeTurn(state, with, state.Other);
    return true;
  }
  if (target == OwnerSelf || target == OwnerNotGiven) {
    TakeTurn(state, with, state.Self);
    return true;
  }
  return false;  // noone
}

// ---- Steps kept out of the loop ----
// The rarer steps are functions of their own, so that the loop's hot steps keep the
// machine's registers to themselves.

enum StepOutcome { StepEnds, StepFails, StepGoesOn };

[[gnu::noinline]] bool UnaryStep(const ProgramStep &step, Acode &state, RValue *registers) {
  RValue &into = registers[step.Destination];
  const RValue *value = Read(step.Left, state, registers, into, step.At);
  if (!value) return false;
  CopyInto(into, value);
  state.Cursor = step.At;
  return ApplyUnary(state, static_cast<const UnaryNode &>(*step.Node).Op, into);
}

[[gnu::noinline]] bool LocateStep(const ProgramStep &step, Acode &state, RValue *registers) {
  RValue &into = registers[step.Destination];
  const RValue *index = Read(step.Left, state, registers, into, step.At);
  if (!index) return false;
  if (!index->IsReal()) {
    state.Cursor = step.At;
    RaiseError(state, "wrong type of array index");
    return false;
  }
  int32_t at = RealToInt(index->Real);
  into.Kind = ValueReference;
  into.Owner = OwnerNotGiven;
  into.VarId = static_cast<const IndexedNode &>(*step.Node).Id;
  into.Index = at;
  return true;
}

[[gnu::noinline]] bool DotStep(const ProgramStep &step, Acode &state, RValue *registers) {
  RValue &into = registers[step.Destination];
  VariablePlace named;
  if (step.Count) named = PlaceOf(step.Right, registers);
  const RValue *left = Read(step.Left, state, registers, into, step.At);
  if (!left) return false;
  if (!left->IsReal() || !step.Count) {
    state.Cursor = step.At;
    RaiseError(state, "Wrong type of arguments.");
    return false;
  }
  into.Owner = RealToInt(left->Real);
  into.Kind = ValueReference;
  into.VarId = named.Id;
  into.Index = named.Index;
  return true;
}

[[gnu::noinline]] bool CallBuiltInStep(const ProgramStep &step, Acode &state, RValue *registers) {
  RValue *arguments = registers + step.First;
  for (int32_t i = step.Count; i < MaxFunctionArguments; ++i) arguments[i].Reset();
  state.Cursor = step.At;
  // Given apart: the call may write its result before it has read all the arguments, and
  // the result's register may be the first argument's.
  RValue result;
  CallWithArguments(state, static_cast<const CallNode &>(*step.Node).Number, arguments, step.Count,
                    result);
  // The arguments let go of their texts: a text a register still shared would be copied
  // the next time its variable grows in place.
  for (int32_t i = 0; i < step.Count; ++i) arguments[i].Str.reset();
  registers[step.Destination] = std::move(result);
  return !state.Stop;
}

[[gnu::noinline]] StepOutcome RepeatBeginStep(const ProgramStep &step, Acode &state,
                                              RValue *registers) {
  RValue &counter = registers[step.Destination];
  const RValue *count = Read(step.Left, state, registers, counter, step.At);
  if (!count) return StepEnds;
  int32_t times = RealToInt(count->Real);
  if (times <= 0) return StepFails;
  counter.Index = times;
  return StepGoesOn;
}

[[gnu::noinline]] StepOutcome WithBeginStep(const ProgramStep &step, Acode &state,
                                            RValue *registers, WithRecord &with) {
  const RValue *target = Read(step.Left, state, registers, registers[step.Destination], step.At);
  if (!target) return StepEnds;
  state.Cursor = step.First;
  if (BeginWith(state, with, RealToInt(target->Real))) return StepGoesOn;
  return state.Stop ? StepEnds : StepFails;
}

// The next instance's turn; false, self and other put back, when none is left.
[[gnu::noinline]] bool WithNextStep(Acode &state, WithRecord &with) {
  if (NextInstance(state, with)) return true;
  state.Self = with.Self;
  state.Other = with.Other;
  return false;
}

// ---- The loop of steps ----

// Runs the innermost frame, and every frame its steps call, until the frame `bottom` ends
// (left on the stack).
void RunFrames(const ProgramFrame *bottom) {
  ProgramFrame *frame = frameStack.Top();
  Acode *state = frame->State;
  RValue *registers = frame->Registers;
  const ProgramStep *steps = frame->Steps;
  const ProgramStep *next = frame->Next;
  const ProgramStep *step;
  // Each kind of step ends by going to the next step's work itself, so that each has a jump
  // of its own to foresee. In the order of ProgramOp. No value that needs destroying may
  // live across a step's end: a jump through the table destroys nothing.
  static const void *const work[] = {
      &&Statement,
      &&Skip,
      &&Jump,
      &&QuickTest,
      &&TestInPlace,
      &&JumpUnless,
      &&Copy,
      &&Combine,
      &&CombineValues,
      &&CombineAndReturn,
      &&CombineValuesAndReturn,
      &&Unary,
      &&Locate,
      &&Dot,
      &&CallBuiltIn,
      &&Call,
      &&AssignOwn,
      &&AssignOwnElement,
      &&Assign,
      &&CountAndTest,
      &&RepeatBegin,
      &&RepeatNext,
      &&WithBegin,
      &&WithNext,
      &&Return,
      &&Yield,
      &&Exit,
      &&Fault,
      &&End,
  };
  static_assert(sizeof(work) / sizeof(work[0]) == size_t(ProgramOp::End) + 1);
#define NEXT_STEP()                                                       \
  do {                                                                    \
    step = next++;                                                        \
    if (step->Begins && !BeginStatement(*state, step->Start)) goto ended; \
    goto *work[size_t(step->Op)];                                         \
  } while (false)

  for (;;) {
    NEXT_STEP();
  Statement:
    NEXT_STEP();
  Skip:
    Skip(*step->Statement, *state);
    if (state->Stop) goto ended;
    NEXT_STEP();
  Jump:
    next = steps + step->Target;
    NEXT_STEP();
  TestInPlace : {
    const RValue *l = step->Left.Value;
    if (l->Kind != ValueReal || !l->Str.empty()) NEXT_STEP();  // tested the general way
    if (ComparisonHolds(step->Compare, l->Real - step->Constant)) goto holds;
    goto fails;
  }
  QuickTest : {
    int quick = QuickTest(*step->Node, *state);
    if (quick < 0) NEXT_STEP();
    if (quick > 0) goto holds;
    goto fails;
  }
  holds:
    next = steps + step->Alternative;
    NEXT_STEP();
  fails:
    // On past the statement the condition guards, which the step skips itself.
    if (step->Statement) {
      Skip(*step->Statement, *state);
      if (state->Stop) goto ended;
    }
    next = steps + step->Target;
    NEXT_STEP();
  JumpUnless : {
    const RValue *value =
        Read(step->Left, *state, registers, registers[step->Destination], step->At);
    if (!value) goto ended;
    if (!ConditionTrue(value->Real)) next = steps + step->Target;
    NEXT_STEP();
  }
  Copy : {
    RValue &into = registers[step->Destination];
    const RValue *value = Read(step->Left, *state, registers, into, step->At);
    if (!value) goto ended;
    CopyInto(into, value);
    NEXT_STEP();
  }
  Combine:
    if (!CombineStep<true>(*step, *state, registers, registers[step->Destination])) goto ended;
    NEXT_STEP();
  CombineValues:
    if (!CombineStep<false>(*step, *state, registers, registers[step->Destination])) goto ended;
    NEXT_STEP();
  CombineAndReturn:
  CombineValuesAndReturn : {
    bool made = step->Op == ProgramOp::CombineAndReturn
                    ? CombineStep<true>(*step, *state, registers, state->Result)
                    : CombineStep<false>(*step, *state, registers, state->Result);
    if (!made) {
      state->Result = RValue();  // a return that failed gives nothing
      goto ended;
    }
    state->Stop = true;
    goto ended;
  }
  Unary:
    if (!UnaryStep(*step, *state, registers)) goto ended;
    NEXT_STEP();
  Locate:
    if (!LocateStep(*step, *state, registers)) goto ended;
    NEXT_STEP();
  Dot:
    if (!DotStep(*step, *state, registers)) goto ended;
    NEXT_STEP();
  CallBuiltIn:
    if (!CallBuiltInStep(*step, *state, registers)) goto ended;
    NEXT_STEP();
  Call : {
    const auto &call = static_cast<const CallNode &>(*step->Node);
    RValue *arguments = registers + step->First;
    RValue &into = registers[step->Destination];
    state->Cursor = step->At;
    const CalledCode &called = CalledScriptCode(*state, call.Number, call.Memo);
    if (called.Program) {
      if (frameStack.Full()) {  // frames take nothing of the machine's stack
        RaiseCallsNestedTooDeeply(*state);
        into = RValue();
        goto ended;
      }
      frame->Next = next;
      frame = &BeginCall(called, *state, arguments, step->Count, into);
      state = frame->State;
      registers = frame->Registers;
      steps = next = frame->Steps;
      NEXT_STEP();
    }
    if (CallScriptDirectly(*state, call.Number, call.Memo, arguments, step->Count, into))
      NEXT_STEP();
    {
      RValue result;
      CallWithArguments(*state, call.Number, arguments, step->Count, result);
      into = std::move(result);
    }
    if (state->Stop) goto ended;
    NEXT_STEP();
  }
  AssignOwn:
    if (!AssignOwn(static_cast<const AssignNode &>(*step->Of), *state)) next = steps + step->Target;
    NEXT_STEP();
  AssignOwnElement:
    if (!AssignOwnElement(static_cast<const AssignNode &>(*step->Of), *state))
      next = steps + step->Target;
    NEXT_STEP();
  Assign:
    if (!Assign(*step, *state, registers)) goto ended;
    NEXT_STEP();
  CountAndTest : {
    int quick = CountAndTest(static_cast<const ForNode &>(*step->Of), *state);
    if (quick < 0) NEXT_STEP();
    if (quick > 0) goto holds;
    goto fails;
  }
  RepeatBegin:
    switch (RepeatBeginStep(*step, *state, registers)) {
      case StepEnds:
        goto ended;
      case StepFails:
        goto fails;
      default:
        NEXT_STEP();
    }
  RepeatNext:
    if (--registers[step->Destination].Index > 0) next = steps + step->Target;
    NEXT_STEP();
  WithBegin:
    switch (WithBeginStep(*step, *state, registers, frame->Withs[size_t(step->Count)])) {
      case StepEnds:
        goto ended;
      case StepFails:
        next = steps + step->Target;
        NEXT_STEP();
      default:
        NEXT_STEP();
    }
  WithNext:
    if (WithNextStep(*state, frame->Withs[size_t(step->Count)])) next = steps + step->Target;
    NEXT_STEP();
  Return : {
    const RValue *value = Read(step->Left, *state, registers, state->Result, step->At);
    if (!value) {
      state->Result = RValue();  // a return that failed gives nothing
      goto ended;
    }
    CopyInto(state->Result, value);
    state->Stop = true;
    goto ended;
  }
  Yield : {
    const RValue *value = Read(step->Left, *state, registers, state->Result, step->At);
    if (value) CopyInto(state->Result, value);
    goto ended;
  }
  Exit:
    state->Stop = true;
    goto ended;
  Fault:
    RaiseFault(*state, static_cast<const FaultNode &>(*step->Node));
    goto ended;
  End:
    goto ended;
  ended:
    // The run of this frame is over; its caller, if it is in this loop, goes on after the
    // call as a script call goes on whatever the script did.
    if (frame == bottom) return;
    frameStack.Pop();
    frame = frame->Below;
    state = frame->State;
    registers = frame->Registers;
    steps = frame->Steps;
    next = frame->Next;
  }
#undef NEXT_STEP
}

}  // namespace

void RunProgram(const CodeProgram &program, Acode &state) {
  ProgramFrame &bottom = frameStack.Push(program);
  bottom.State = &state;
  // Frames that an error nothing here catches leaves are ended all the same, innermost
  // first, so that every argument slot gets its value back.
  struct Unwind {
    const ProgramFrame *Bottom;
    ~Unwind() {
      for (const ProgramFrame *below = Bottom->Below; frameStack.Top() != below;) frameStack.Pop();
    }
  } unwind{&bottom};
  // An error caught in a frame ends that frame's run; its caller goes on.
  while (!RunGuarded([&bottom] { RunFrames(&bottom); },
                     []() -> Acode & { return *frameStack.Top()->State; }) &&
         frameStack.Top() != &bottom)
    frameStack.Pop();
}
