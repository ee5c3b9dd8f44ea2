// The parsed form of a piece of code: a tree of nodes with names resolved and the token
// positions of every error kept. The tree is not run: it is lowered to the program of steps
// (Code_Program), which runs it exactly as the walker (Code_Execute) runs the tokens: the
// same order of evaluation, the same errors at the same positions, the same statement
// budget. Code with a syntax error has a tree too: it holds what the walker parses before
// the faulty token, and a fault node where the walker raises its error.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Support_Math.h"
#include "script/Code_Execute.h"
#include "script/Code_Variable.h"
#include "script/Variable_BuiltIn.h"

// Where a variable element is: what a reference carries, without a value.
struct VariablePlace {
  int32_t Owner = OwnerNotGiven;
  int32_t Id = 0;
  int32_t Index = 0;
  // Where the naming node last found the variable in a list, or null (see CVariableList).
  int32_t *Hint = nullptr;
};

// Token indices below are where the walker's cursor stands when it raises the error of
// that step, so that an error here has the walker's line, column and line text.

// The commonest nodes are known by their form and taken without a virtual call. A plain
// name has one of three forms, fixed when it is built: a built-in variable, an argument
// slot read in place, or a variable of the running instance.
enum class ExpressionForm : uint8_t { Other, Constant, BuiltIn, Slot, Own, Indexed, Binary };
inline bool IsPlainName(ExpressionForm form) {
  return form >= ExpressionForm::BuiltIn && form <= ExpressionForm::Own;
}
// A constant, an argument slot or a variable of the running instance: read where it is.
inline bool ReadsInPlace(ExpressionForm form) {
  return form == ExpressionForm::Constant || form == ExpressionForm::Slot ||
         form == ExpressionForm::Own;
}

class TreeExpression {
 public:
  // A reference node names a variable element and is read only when its consumer reads
  // it (after the right operand, as the walker does); a value node gives a value.
  explicit TreeExpression(bool reference, ExpressionForm form = ExpressionForm::Other)
      : Reference(reference), Form(form) {}
  virtual ~TreeExpression() = default;
  const bool Reference;
  const ExpressionForm Form;
};
using ExpressionPtr = std::unique_ptr<TreeExpression>;

struct FaultNode;

// How the walker skips a statement: parsing it in skip mode, counting the statements it
// meets; counting the braces of a block to its closing one, which costs no statement; or
// meeting a syntax error (SkipFault), a block without a closing brace included.
enum class SkipWay : uint8_t { Counting, Braces, Fault };

class TreeStatement {
 public:
  virtual ~TreeStatement() = default;

  int32_t Start = 0;      // the first token
  SkipWay Skipping = SkipWay::Counting;
  uint64_t SkipCost = 0;  // statements the walker counts when it skips this one
  // What the walker counts when it meets this statement in skip mode outside a skip (a
  // for's first part): the statement itself and what it skips within.
  uint64_t SkippedRunCost = 0;
  // The syntax errors the walker meets skipping it, and meeting it in skip mode outside a
  // skip; null for none. A block's braces are counted when it is skipped, so an error
  // inside is met only when it runs or is met outside a skip.
  const FaultNode *SkipFault = nullptr;
  const FaultNode *SkippedRunFault = nullptr;
};
using StatementPtr = std::unique_ptr<TreeStatement>;

// ---- Expressions ------------------------------------------------------------------------

struct ConstantNode final : TreeExpression {
  explicit ConstantNode(RValue value)
      : TreeExpression(false, ExpressionForm::Constant), Held(std::move(value)) {}
  RValue Held;
};

// A plain variable of the running instance's or a built-in one, as named.
struct VariableNode final : TreeExpression {
  VariableNode(int32_t id, const RValue *slot, int32_t token)
      : TreeExpression(true, !IsBuiltInVariableId(id) ? ExpressionForm::Own
                             : slot                   ? ExpressionForm::Slot
                                                      : ExpressionForm::BuiltIn),
        Id(id),
        Token(token),
        Slot(slot) {}
  int32_t Id;
  mutable int32_t Hint = 0;
  int32_t Token;  // the name, for a tool that reports where a name is used
  // An argument slot the name always means (argument0..argument9, argument): read there.
  const RValue *const Slot;
};

struct IndexedNode final : TreeExpression {
  IndexedNode() : TreeExpression(true, ExpressionForm::Indexed) {}
  int32_t Id = 0;
  mutable int32_t Hint = 0;
  int32_t Token = 0;  // the name
  ExpressionPtr IndexValue;
  int32_t At = 0;  // after ]
};

struct CallNode final : TreeExpression {
  CallNode() : TreeExpression(false) {}
  int32_t Number = 0;
  std::vector<ExpressionPtr> Arguments;
  std::vector<int32_t> ArgumentAt;  // after each argument
  int32_t At = 0;                   // after )
  mutable CalledCode Memo;          // the script's code, for a script call
};

struct UnaryNode final : TreeExpression {
  UnaryNode() : TreeExpression(false) {}
  int32_t Op = 0;
  ExpressionPtr Operand;
  int32_t At = 0;  // after the operand
};

// One operator of the logical, comparison, additive or multiplicative level.
struct BinaryNode final : TreeExpression {
  using Rule = bool (*)(Acode &, int32_t, RValue &, const RValue &);
  BinaryNode() : TreeExpression(false, ExpressionForm::Binary) {}
  Rule Apply = nullptr;
  int32_t Op = 0;
  // A comparison with a constant on the right: a condition that can be decided at once.
  bool ComparesWithConstant = false;
  // Both operands read in place (ReadsInPlace): no room to evaluate them is needed.
  bool ReadsOperandsInPlace = false;
  ExpressionPtr Left, Right;
  int32_t At = 0;  // after the right operand
};

// a.b.c: each step reads what is left of its dot after evaluating what is right of it.
struct DottedNode final : TreeExpression {
  DottedNode() : TreeExpression(true) {}
  ExpressionPtr Left;
  std::vector<ExpressionPtr> Steps;
  std::vector<int32_t> StepAt;  // after each step's primary
};

// Where the walker meets a syntax error (or code nested too deeply): the parts it parsed
// before are evaluated (Before, read when ReadsBefore, as the walker reads an argument),
// then the error is raised at the token At.
struct FaultNode final : TreeExpression {
  FaultNode() : TreeExpression(false) {}
  const char *Message = "";
  int32_t At = 0;
  ExpressionPtr Before;
  bool ReadsBefore = false;
};

// ---- Statements -------------------------------------------------------------------------

// A statement that is a syntax error where it starts; Counted when the walker counts it
// as a statement before it raises the error (not so for code nested too deeply).
struct FaultStatementNode final : TreeStatement {
  std::unique_ptr<FaultNode> Raised;
  bool Counted = true;
};

// An assignment, or an expression whose value is dropped (a call, a bare name).
struct AssignNode : TreeStatement {
  ExpressionPtr Target;
  int32_t Op = 0;  // an assignment token; 0 when there is none
  ExpressionPtr Assigned;
  int32_t At = 0;  // after the assigned expression
};

// The commonest assignments, built as nodes of their own so that they run with nothing to
// decide: a variable of the running instance, plain or an element at an index read in place,
// given a value read in place (ReadsInPlace, or such an element). Whatever does not fit at
// run time takes the general way.
struct OwnAssignNode final : AssignNode {};
struct OwnElementAssignNode final : AssignNode {};

struct BlockNode final : TreeStatement {
  std::vector<StatementPtr> Statements;
  std::unique_ptr<FaultNode> Unclosed;  // "} missing.", raised when it is skipped
};

struct IfNode final : TreeStatement {
  ExpressionPtr Condition;
  int32_t At = 0;  // after the condition and its then
  StatementPtr Then, Else;
};

struct WhileNode final : TreeStatement {
  ExpressionPtr Condition;
  int32_t At = 0;  // after the condition and its do
  StatementPtr Body;
};

struct ForNode final : TreeStatement {
  StatementPtr Initial, Step, Body;
  ExpressionPtr Condition;
  // A missing ( before the first part, or ) after the step: raised there.
  std::unique_ptr<FaultNode> OpenFault, CloseFault;
  int32_t At = 0;  // the body's first token
  // A counting loop: the step adds a constant to (or takes it from) the running instance's
  // variable that the condition compares with a constant, so that the step and the test
  // are one look at that variable.
  bool Counting = false;
};

struct RepeatNode final : TreeStatement {
  ExpressionPtr Count;
  int32_t At = 0;  // after the count
  StatementPtr Body;
};

struct WithNode final : TreeStatement {
  ExpressionPtr Target;
  int32_t At = 0;    // after the target
  int32_t DoAt = 0;  // after its do
  StatementPtr Body;
};

struct ExitNode final : TreeStatement {};

struct ReturnNode final : TreeStatement {
  ExpressionPtr Returned;
  int32_t At = 0;  // after the expression
};

struct EmptyNode final : TreeStatement {};

// ---- Running ----------------------------------------------------------------------------

// A piece of code as statements (Run) or as one expression (Evaluate).
struct CodeTree {
  std::vector<StatementPtr> Statements;
  ExpressionPtr Expression;
  int32_t ExpressionEnd = 0;  // after the expression
};

// ---- The steps nodes run with -----------------------------------------------------------

// What the steps of the program lowered from a tree share: how an operand is read, how a
// statement is counted and skipped, how an operator combines two read operands.
namespace tree_steps {

inline const RValue zeroValue;

// An operand between its evaluation and its read: a value, or an element to read.
struct Operand {
  const RValue *Value = nullptr;
  VariablePlace Place;
};

// An element of a variable, in place; the real 0 for one that does not exist.
inline const RValue *ElementOf(const CVariable &variable, int32_t index) {
  return index >= 0 && size_t(index) < variable.Values.size() ? &variable.Values[size_t(index)]
                                                              : &zeroValue;
}

inline CVariable *FindOwn(CScriptInstance &self, const VariablePlace &place) {
  return place.Hint ? self.LocalVars.Find(place.Id, *place.Hint) : self.LocalVars.Find(place.Id);
}

// The element of the running instance's own variable a plain name means, in place; null
// when the place is not one or the variable does not exist.
inline const RValue *ReadOwn(Acode &state, const VariablePlace &place) {
  if (place.Owner != OwnerNotGiven || IsBuiltInVariableId(place.Id) || !state.Self) return nullptr;
  const CVariable *variable = FindOwn(*state.Self, place);
  return variable ? ElementOf(*variable, place.Index) : nullptr;
}

// A constant, an argument slot or the running instance's own plain variable, read in place;
// null for anything else, and when there is no such variable.
[[gnu::always_inline]] inline const RValue *ReadNameQuickly(const TreeExpression &node,
                                                            Acode &state) {
  if (node.Form == ExpressionForm::Constant) return &static_cast<const ConstantNode &>(node).Held;
  if (node.Form == ExpressionForm::Slot) return static_cast<const VariableNode &>(node).Slot;
  if (node.Form != ExpressionForm::Own || !state.Self) return nullptr;
  const auto &variable = static_cast<const VariableNode &>(node);
  const CVariable *own = state.Self->LocalVars.Find(variable.Id, variable.Hint);
  return own ? ElementOf(*own, 0) : nullptr;
}

// The running instance's variable an element names, with the index read as above; null
// when the name is a built-in one, there is no instance, or the index cannot be read so.
[[gnu::always_inline]] inline CVariable *OwnElementPlace(const IndexedNode &node, Acode &state,
                                                         int32_t &index) {
  if (IsBuiltInVariableId(node.Id) || !state.Self) return nullptr;
  const RValue *at = ReadNameQuickly(*node.IndexValue, state);
  if (!at || !at->IsReal()) return nullptr;
  index = RealToInt(at->Real);
  return state.Self->LocalVars.Find(node.Id, node.Hint);
}

// That element, in place; null for anything else.
[[gnu::always_inline]] inline const RValue *ReadIndexedQuickly(const IndexedNode &node,
                                                               Acode &state) {
  int32_t index = 0;
  const CVariable *own = OwnElementPlace(node, state, index);
  return own ? ElementOf(*own, index) : nullptr;
}

// Either of the above; null for anything else.
[[gnu::always_inline]] inline const RValue *ReadQuickly(const TreeExpression &node, Acode &state) {
  if (node.Form == ExpressionForm::Indexed)
    return ReadIndexedQuickly(static_cast<const IndexedNode &>(node), state);
  return ReadNameQuickly(node, state);
}

// Reads an element as the walker's Dereference does, the running instance's own variable
// in place; a value read any other way is what the walker's reference value becomes.
const RValue *ReadPlace(Acode &state, const VariablePlace &place, RValue &temp, int32_t at);

inline const RValue *Read(Acode &state, const Operand &operand, RValue &temp, int32_t at) {
  if (operand.Value) return operand.Value;
  if (const RValue *own = ReadOwn(state, operand.Place)) return own;
  return ReadPlace(state, operand.Place, temp, at);
}

// A full copy, reference fields included, without touching the text of a real. Always
// inline: the loop of steps copies in its hottest steps.
[[gnu::always_inline]] inline void CopyInto(RValue &to, const RValue *from) {
  if (from == &to) return;
  to.Kind = from->Kind;
  to.Real = from->Real;
  if (from->Str.empty())
    to.Str.clear();
  else
    to.Str = from->Str;
  to.Owner = from->Owner;
  to.VarId = from->VarId;
  to.Index = from->Index;
}

inline constexpr const char *TooManyStatementsMessage = "Too many statements.";

// What every statement that begins to run passes, the one at `start` of the code: the
// nesting limit, the statement budget and an interrupt; false, the error raised at `start`,
// when it may not run.
[[gnu::always_inline]] inline bool BeginStatement(Acode &state, int32_t start) {
  if (CodeNestedTooDeeply(state)) {
    state.Cursor = start;
    RaiseError(state, CodeTooDeepMessage);
    return false;
  }
  uint64_t &budget = state.Script->Nesting.StatementBudget;
  if (budget == 0) {
    state.Cursor = start;
    RaiseError(state, TooManyStatementsMessage);
    return false;
  }
  --budget;
  CheckInterrupt();
  return true;
}

// Skipping the statement with a budget that cannot cover what it counts: the budget runs
// out at the very statement it runs out at in the walker, in the walker's order.
void RunOutSkipping(const TreeStatement &statement, Acode &state);

// The syntax error, raised where the walker raises it.
void RaiseFault(Acode &state, const FaultNode &fault);
// Skipping a statement whose skip meets a syntax error: what the walker counts, then the
// error.
void SkipToFault(const TreeStatement &statement, Acode &state);

// Skipping runs nothing and counts statements as the walker does.
[[gnu::always_inline]] inline void Skip(const TreeStatement &statement, Acode &state) {
  if (state.Stop || statement.Skipping != SkipWay::Counting) {
    if (!state.Stop && statement.Skipping == SkipWay::Fault) SkipToFault(statement, state);
    return;
  }
  uint64_t &budget = state.Script->Nesting.StatementBudget;
  if (budget < statement.SkipCost) return RunOutSkipping(statement, state);
  budget -= statement.SkipCost;
}

// The operator on its two operands once read, the result in `temp`.
[[gnu::always_inline]] inline const RValue *Combine(const BinaryNode &node, Acode &state,
                                                    RValue &temp, const RValue *l,
                                                    const RValue *r) {
  if (l->Kind == ValueReal && r->Kind == ValueReal && l->Str.empty()) {
    // Two reals, for the operators that cannot fail on them: the result in place of the
    // left operand, its reference fields kept, as the rules below give it.
    double a = l->Real, b = r->Real, result;
    int32_t op = node.Op;
    if (op == TokenPlus)
      result = a + b;
    else if (op == TokenMinus)
      result = a - b;
    else if (op == TokenTimes)
      result = a * b;
    else if (op == TokenAssign || (op >= TokenLess && op <= TokenGreater))
      result = ComparisonHolds(op, a - b) ? 1 : 0;
    else
      goto general;
    temp.Kind = ValueReal;
    temp.Real = result;
    temp.Str.clear();
    temp.Owner = l->Owner;
    temp.VarId = l->VarId;
    temp.Index = l->Index;
    return &temp;
  }
general:
  CopyInto(temp, l);
  state.Cursor = node.At;
  return node.Apply(state, node.Op, temp, *r) ? &temp : nullptr;
}

// Whether a condition holds, decided at once when it compares two reals read in place (a
// variable with a constant, say): what the general way below gives them, without it.
// -1 when it is not such a condition.
[[gnu::always_inline]] inline int QuickTest(const TreeExpression &node, Acode &state) {
  if (node.Form != ExpressionForm::Binary) return -1;
  const auto &binary = static_cast<const BinaryNode &>(node);
  if (!binary.ComparesWithConstant) return -1;
  const RValue &r = static_cast<const ConstantNode &>(*binary.Right).Held;
  const RValue *l = ReadQuickly(*binary.Left, state);
  if (!l || l->Kind != ValueReal || !l->Str.empty() || r.Kind != ValueReal) return -1;
  return ComparisonHolds(binary.Op, l->Real - r.Real) ? 1 : 0;
}

}  // namespace tree_steps
