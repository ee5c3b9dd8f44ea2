#include "script/Code_Program.h"

#include <new>
#include <utility>

#include "script/Function_Registry.h"

using namespace tree_steps;

namespace {

class Lowering {
 public:
  explicit Lowering(CodeProgram &program) : program_(program) {}

  void Statements(const std::vector<StatementPtr> &statements) {
    for (const StatementPtr &statement : statements) Statement(*statement);
  }
  void End() {
    Flush();
    Emit(ProgramOp::End);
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

  // ---- Statements ----

  void Statement(const TreeStatement &statement) {
    next_ = 0;  // no register outlives the statement that fills it
    if (const auto *block = dynamic_cast<const BlockNode *>(&statement)) {
      Begin(statement);
      for (const StatementPtr &inner : block->Statements) Statement(*inner);
    } else if (const auto *branch = dynamic_cast<const IfNode *>(&statement)) {
      If(*branch);
    } else if (const auto *ret = dynamic_cast<const ReturnNode *>(&statement)) {
      Begin(statement);
      ProgramSource value = Value(*ret->Returned, ret->At);
      if (ReturnsCombined(value)) return;
      ProgramStep &step = Emit(ProgramOp::Return);
      step.Left = value;
      step.At = ret->At;
    } else if (dynamic_cast<const ExitNode *>(&statement)) {
      Begin(statement);
      Emit(ProgramOp::Exit);
    } else if (dynamic_cast<const EmptyNode *>(&statement)) {
      Begin(statement);
    } else {
      Emit(ProgramOp::Run).Statement = &statement;
    }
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

  void If(const IfNode &node) {
    Begin(node);
    int32_t test = Condition(*node.Condition, node.At);
    Statement(*node.Then);
    if (node.Else) Skip(*node.Else);
    Flush();
    int32_t jump = Here();
    Emit(ProgramOp::Jump);
    int32_t otherwise = Label();
    ProgramStep &tested = program_.Steps[size_t(test)];
    tested.Target = otherwise;
    if (tested.Op == ProgramOp::Test || tested.Op == ProgramOp::TestInPlace)
      tested.Statement = node.Then.get();  // the test skips the branch itself
    else
      Skip(*node.Then);
    if (node.Else) Statement(*node.Else);
    program_.Steps[size_t(jump)].Target = Label();
  }

  // The step that jumps when the condition does not hold, its target left to be set.
  int32_t Condition(const TreeExpression &condition, int32_t at) {
    if (condition.Form == ExpressionForm::Binary &&
        static_cast<const BinaryNode &>(condition).ComparesWithConstant) {
      // Decided at once in place, as the tree decides it, when its operand allows.
      const auto &binary = static_cast<const BinaryNode &>(condition);
      const RValue &constant = static_cast<const ConstantNode &>(*binary.Right).Held;
      bool inPlace = binary.Left->Form == ExpressionForm::Slot && constant.IsReal();
      ProgramStep &step = Emit(inPlace ? ProgramOp::TestInPlace : ProgramOp::Test);
      step.Node = &condition;
      step.At = at;
      if (inPlace) {
        step.Left.Value = static_cast<const VariableNode &>(*binary.Left).Slot;
        step.Compare = binary.Op;
        step.Constant = constant.Real;
      }
      return Here() - 1;
    }
    ProgramSource value = Value(condition, at);
    int32_t scratch = Allocate();
    ProgramStep &step = Emit(ProgramOp::JumpUnless);
    step.Left = value;
    step.Destination = scratch;
    step.At = at;
    return Here() - 1;
  }

  // ---- Expressions ----

  // The value of an expression that its consumer reads at once, as the tree's ReadNode
  // does: into `destination` when it is made (a register of its own when that is -1).
  ProgramSource Value(const TreeExpression &node, int32_t at, int32_t destination = -1) {
    ProgramSource source;
    if (Taken(node, source, destination)) return source;
    return Evaluated(node, at, destination);
  }

  // An operand as the tree takes it before it reads it: a constant or a name stays where it
  // is, to be read by its consumer; a value is made now. False for an element or a dotted
  // name, which the tree locates now and reads later: that needs its node.
  bool Taken(const TreeExpression &node, ProgramSource &source, int32_t destination = -1) {
    if (node.Form == ExpressionForm::Constant) {
      source.Is = ProgramSource::Fixed;
      source.Value = &static_cast<const ConstantNode &>(node).Held;
      return true;
    }
    if (IsPlainName(node.Form)) {
      const auto &name = static_cast<const VariableNode &>(node);
      if (name.Slot) {
        source.Is = ProgramSource::Fixed;
        source.Value = name.Slot;
      } else {
        source.Is = ProgramSource::Name;
        source.Node = &name;
      }
      return true;
    }
    if (node.Reference) return false;
    if (node.Form == ExpressionForm::Binary) {
      source = Binary(static_cast<const BinaryNode &>(node), destination);
      return true;
    }
    if (const auto *call = dynamic_cast<const CallNode *>(&node);
        call && call->Number >= FirstScriptFunction) {
      source = Call(*call, destination);
      return true;
    }
    source = Evaluated(node, 0, destination);  // a value node reads no place
    return true;
  }

  ProgramSource Evaluated(const TreeExpression &node, int32_t at, int32_t destination) {
    int32_t into = destination >= 0 ? destination : Allocate();
    ProgramStep &step = Emit(ProgramOp::Evaluate);
    step.Node = &node;
    step.Destination = into;
    step.At = at;
    return InRegister(into);
  }

  ProgramSource Binary(const BinaryNode &node, int32_t destination) {
    ProgramSource left, right;
    int32_t mark = Here(), marked = next_;
    bool began = begins_;
    if (!Taken(*node.Left, left) || !Taken(*node.Right, right)) {
      // An operand located now and read later: the node does it all.
      program_.Steps.resize(size_t(mark));
      next_ = marked;
      begins_ = began;
      return Evaluated(node, 0, destination);
    }
    int32_t into = destination >= 0                     ? destination
                   : left.Is == ProgramSource::Register ? left.Index
                                                        : Allocate();
    bool names = left.Is == ProgramSource::Name || right.Is == ProgramSource::Name;
    ProgramStep &step = Emit(names ? ProgramOp::Combine : ProgramOp::CombineValues);
    step.Node = &node;
    step.Left = left;
    step.Right = right;
    step.Destination = into;
    step.Scratch = right.Is == ProgramSource::Name ? Allocate() : into;
    step.At = node.At;
    return InRegister(into);
  }

  ProgramSource Call(const CallNode &node, int32_t destination) {
    int32_t count = int32_t(node.Arguments.size());
    int32_t into = destination >= 0 || count == 0 ? destination : next_;
    if (into < 0) into = Allocate();
    int32_t first = Allocate(count);
    for (int32_t i = 0; i < count; ++i) {
      int32_t at = node.ArgumentAt[size_t(i)];
      ProgramSource argument = Value(*node.Arguments[size_t(i)], at, first + i);
      if (argument.Is == ProgramSource::Register && argument.Index == first + i) continue;
      ProgramStep &copy = Emit(ProgramOp::Copy);
      copy.Left = argument;
      copy.Destination = first + i;
      copy.At = at;
    }
    ProgramStep &step = Emit(ProgramOp::Call);
    step.Node = &node;
    step.First = first;
    step.Count = count;
    step.Destination = into;
    step.At = node.At;
    return InRegister(into);
  }

  CodeProgram &program_;
  int32_t next_ = 0;     // the first register no live value is in
  bool begins_ = false;  // a statement began whose checks no step makes yet
  int32_t start_ = 0;
};

// The operand, read as its consumer reads it: a name now, into `temp` when it is not read
// in place; null when the run stopped.
[[gnu::always_inline]] inline const RValue *Read(const ProgramSource &source, Acode &state,
                                                 RValue *registers, RValue &temp, int32_t at) {
  if (source.Is == ProgramSource::Register) return &registers[source.Index];
  if (source.Is == ProgramSource::Fixed) return source.Value;
  Operand operand;
  operand.Place = {OwnerNotGiven, source.Node->Id, 0, &source.Node->Hint};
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

}  // namespace

std::unique_ptr<CodeProgram> LowerStatements(const CodeTree &tree) {
  auto program = std::make_unique<CodeProgram>();
  Lowering lowering(*program);
  lowering.Statements(tree.Statements);
  lowering.End();
  bool onlyTree = program->Steps.size() > 1;
  for (const ProgramStep &step : program->Steps)
    onlyTree = onlyTree && (step.Op == ProgramOp::Run || step.Op == ProgramOp::End);
  if (onlyTree)
    for (const StatementPtr &statement : tree.Statements)
      program->TreeStatements.push_back(statement.get());
  return program;
}

namespace {

// ---- Frames ----

constexpr int32_t InlineRegisters = 8;
// How many runs of programs may be in progress at once: a script that calls itself without
// end is stopped here, as a call that would leave too little of the machine's stack is.
constexpr size_t MaxFrames = 10000;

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
  RValue Inline[InlineRegisters];
  alignas(Acode) unsigned char StateRoom[sizeof(Acode)];
  alignas(ArgumentCallScope) unsigned char CallRoom[sizeof(ArgumentCallScope)];

  ArgumentCallScope &Call() {
    return *std::launder(reinterpret_cast<ArgumentCallScope *>(CallRoom));
  }
};

// The frames of every loop of steps in progress, innermost on top: a loop that a tree's
// node begins within another (a script called from an assignment) stacks its frames above
// the outer loop's.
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
    if (frame && count <= InlineRegisters)
      frame->Registers = frame->Inline;
    else
      frame = Make(count);
    frame->Below = top_;
    top_ = frame;
    frame->Steps = frame->Next = program.Steps.data();
    frame->Used = count;
    frame->Called = false;
    return *frame;
  }

  // Ends the innermost frame; a call's as its script's run ends (the error reported again
  // when one was raised in it or below it), then its argument slots get their values back.
  void Pop() {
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
  // The frame above the top made, or given room for `count` registers.
  [[gnu::noinline]] ProgramFrame *Make(int32_t count) {
    ProgramFrame *frame = top_->Above;
    if (!frame) {
      frame = top_->Above = new ProgramFrame;
      frame->Depth = top_->Depth + 1;
    }
    if (count <= InlineRegisters) {
      frame->Registers = frame->Inline;
    } else {
      if (frame->HeapCount < count) {
        frame->Heap = std::make_unique<RValue[]>(size_t(count));
        frame->HeapCount = count;
      }
      frame->Registers = frame->Heap.get();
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
ProgramFrame &BeginCall(const CalledCode &called, const Acode &caller, RValue *arguments, int count,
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
      &&Run,
      &&Skip,
      &&Jump,
      &&Test,
      &&TestInPlace,
      &&JumpUnless,
      &&Evaluate,
      &&Copy,
      &&Combine,
      &&CombineValues,
      &&CombineAndReturn,
      &&CombineValuesAndReturn,
      &&Call,
      &&Return,
      &&Exit,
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
  Run:
    Run(*step->Statement, *state);
    if (state->Stop) goto ended;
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
    if (l->Kind == ValueReal && l->Str.empty()) {
      if (ComparisonHolds(step->Compare, l->Real - step->Constant)) NEXT_STEP();
      goto skipThen;
    }
    // Not a real: tested as the tree tests it.
  }
  Test : {
    bool ran;
    bool holds = Test(*step->Node, *state, step->At, ran);
    if (!ran) goto ended;
    if (holds) NEXT_STEP();
  }
  skipThen:
    // The condition does not hold: on past the branch, which the test may skip itself.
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
  Evaluate : {
    RValue &into = registers[step->Destination];
    const RValue *value = ReadNode(*step->Node, *state, into, step->At);
    if (!value) goto ended;
    CopyInto(into, value);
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
      // Given apart: the general way may write its result before it has read all the
      // arguments, and the result's register may be the first argument's.
      RValue result;
      CallWithArguments(*state, call.Number, arguments, step->Count, result);
      into = std::move(result);
    }
    if (state->Stop) goto ended;
    NEXT_STEP();
  }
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
  Exit:
    state->Stop = true;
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

void RunSteps(const CodeProgram &program, Acode &state) {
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

void RunTreeStatements(const CodeProgram &program, Acode &state) {
  for (const TreeStatement *statement : program.TreeStatements) {
    Run(*statement, state);
    if (state.Stop) return;
  }
}
