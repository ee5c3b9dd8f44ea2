#include "script/Code_Program.h"

#include <new>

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
    program_.Steps[size_t(test)].Target = Label();
    Skip(*node.Then);
    if (node.Else) Statement(*node.Else);
    program_.Steps[size_t(jump)].Target = Label();
  }

  // The step that jumps when the condition does not hold, its target left to be set.
  int32_t Condition(const TreeExpression &condition, int32_t at) {
    if (condition.Form == ExpressionForm::Binary &&
        static_cast<const BinaryNode &>(condition).ComparesWithConstant) {
      // Decided at once in place, as the tree decides it, when its operand allows.
      ProgramStep &step = Emit(ProgramOp::Test);
      step.Node = &condition;
      step.At = at;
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
    ProgramStep &step = Emit(ProgramOp::Combine);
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

// The registers of one run, on the stack when they are few.
class RegisterFrame {
 public:
  explicit RegisterFrame(int32_t count) : count_(count) {
    if (count_ > InlineCount) {
      heap_ = std::make_unique<RValue[]>(size_t(count_));
      values_ = heap_.get();
      return;
    }
    values_ = std::launder(reinterpret_cast<RValue *>(inline_));
    for (RValue *value = values_, *end = values_ + count_; value != end; ++value)
      new (value) RValue();
  }
  ~RegisterFrame() {
    if (heap_) return;
    for (RValue *value = values_, *end = values_ + count_; value != end; ++value) value->~RValue();
  }
  RegisterFrame(const RegisterFrame &) = delete;
  RegisterFrame &operator=(const RegisterFrame &) = delete;
  RValue *Values() const { return values_; }

 private:
  static constexpr int32_t InlineCount = 8;
  int32_t count_;
  RValue *values_ = nullptr;
  std::unique_ptr<RValue[]> heap_;
  alignas(RValue) unsigned char inline_[sizeof(RValue) * InlineCount];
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

void RunSteps(const CodeProgram &program, Acode &state) {
  RegisterFrame frame(program.Registers);
  RValue *const registers = frame.Values();
  const ProgramStep *steps = program.Steps.data();
  for (const ProgramStep *next = steps;;) {
    const ProgramStep &step = *next++;
    if (step.Begins && !BeginStatement(state, step.Start)) return;
    switch (step.Op) {
      case ProgramOp::Statement:
        break;
      case ProgramOp::Run:
        Run(*step.Statement, state);
        if (state.Stop) return;
        break;
      case ProgramOp::Skip:
        Skip(*step.Statement, state);
        if (state.Stop) return;
        break;
      case ProgramOp::Jump:
        next = steps + step.Target;
        break;
      case ProgramOp::Test: {
        bool ran;
        bool holds = Test(*step.Node, state, step.At, ran);
        if (!ran) return;
        if (!holds) next = steps + step.Target;
        break;
      }
      case ProgramOp::JumpUnless: {
        const RValue *value =
            Read(step.Left, state, registers, registers[step.Destination], step.At);
        if (!value) return;
        if (!ConditionTrue(value->Real)) next = steps + step.Target;
        break;
      }
      case ProgramOp::Evaluate: {
        RValue &into = registers[step.Destination];
        const RValue *value = ReadNode(*step.Node, state, into, step.At);
        if (!value) return;
        CopyInto(into, value);
        break;
      }
      case ProgramOp::Copy: {
        RValue &into = registers[step.Destination];
        const RValue *value = Read(step.Left, state, registers, into, step.At);
        if (!value) return;
        CopyInto(into, value);
        break;
      }
      case ProgramOp::Combine: {
        RValue &into = registers[step.Destination];
        const RValue *l = Read(step.Left, state, registers, into, step.At);
        if (!l) return;
        const RValue *r = Read(step.Right, state, registers, registers[step.Scratch], step.At);
        if (!r) return;
        if (!Combine(static_cast<const BinaryNode &>(*step.Node), state, into, l, r)) return;
        break;
      }
      case ProgramOp::Call: {
        const auto &call = static_cast<const CallNode &>(*step.Node);
        RValue *arguments = step.Count ? &registers[step.First] : nullptr;
        RValue &into = registers[step.Destination];
        state.Cursor = step.At;
        if (CallScriptDirectly(state, call.Number, arguments, step.Count, into)) break;
        // Given apart: the general way may write its result before it has read all the
        // arguments, and the result's register may be the first argument's.
        RValue result;
        CallWithArguments(state, call.Number, arguments, step.Count, result);
        into = std::move(result);
        if (state.Stop) return;
        break;
      }
      case ProgramOp::Return: {
        const RValue *value = Read(step.Left, state, registers, state.Result, step.At);
        if (!value) {
          state.Result = RValue();  // a return that failed gives nothing
          return;
        }
        CopyInto(state.Result, value);
        state.Stop = true;
        return;
      }
      case ProgramOp::Exit:
        state.Stop = true;
        return;
      case ProgramOp::End:
        return;
      default:
        __builtin_unreachable();
    }
  }
}

void RunTreeStatements(const CodeProgram &program, Acode &state) {
  for (const TreeStatement *statement : program.TreeStatements) {
    Run(*statement, state);
    if (state.Stop) return;
  }
}
