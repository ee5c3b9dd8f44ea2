// The compiled form of a piece of code: a tree of nodes with names resolved and the token
// positions of every error kept, run without looking at the tokens again. It does exactly
// what the walker does (Code_Execute): the same order of evaluation, the same errors at
// the same positions, the same statement budget. Code the builder cannot reproduce exactly
// has no tree and is walked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "script/Code_Execute.h"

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

  // Value nodes: the value, in `temp` or held by the node; null when the run stopped.
  virtual const RValue *Value(Acode &state, RValue &temp) const;
  // Reference nodes: the element; false when the run stopped.
  virtual bool Locate(Acode &state, VariablePlace &place) const;
};
using ExpressionPtr = std::unique_ptr<TreeExpression>;

class TreeStatement {
 public:
  virtual ~TreeStatement() = default;
  virtual void Execute(Acode &state) const = 0;

  int32_t Start = 0;      // the first token
  bool Braced = false;    // a block: skipped by counting braces, which costs no statement
  uint64_t SkipCost = 0;  // statements the walker counts when it skips this one
  // What the walker counts when it meets this statement in skip mode outside a skip (a
  // for's first part): the statement itself and what it skips within.
  uint64_t SkippedRunCost = 0;
};
using StatementPtr = std::unique_ptr<TreeStatement>;

// ---- Expressions ------------------------------------------------------------------------

struct ConstantNode final : TreeExpression {
  explicit ConstantNode(RValue value)
      : TreeExpression(false, ExpressionForm::Constant), Held(std::move(value)) {}
  const RValue *Value(Acode &, RValue &) const override { return &Held; }
  RValue Held;
};

// A plain variable of the running instance's or a built-in one, as named.
struct VariableNode final : TreeExpression {
  VariableNode(int32_t id, const RValue *slot)
      : TreeExpression(true, !IsBuiltInVariableId(id) ? ExpressionForm::Own
                             : slot                   ? ExpressionForm::Slot
                                                      : ExpressionForm::BuiltIn),
        Id(id),
        Slot(slot) {}
  bool Locate(Acode &, VariablePlace &place) const override {
    place = {OwnerNotGiven, Id, 0, &Hint};
    return true;
  }
  int32_t Id;
  mutable int32_t Hint = 0;
  // An argument slot the name always means (argument0..argument9, argument): read there.
  const RValue *const Slot;
};

struct IndexedNode final : TreeExpression {
  IndexedNode() : TreeExpression(true, ExpressionForm::Indexed) {}
  bool Locate(Acode &state, VariablePlace &place) const override;
  int32_t Id = 0;
  mutable int32_t Hint = 0;
  ExpressionPtr IndexValue;
  int32_t At = 0;  // after ]
};

struct CallNode final : TreeExpression {
  CallNode() : TreeExpression(false) {}
  const RValue *Value(Acode &state, RValue &temp) const override;
  int32_t Number = 0;
  std::vector<ExpressionPtr> Arguments;
  std::vector<int32_t> ArgumentAt;  // after each argument
  int32_t At = 0;                   // after )
};

struct UnaryNode final : TreeExpression {
  UnaryNode() : TreeExpression(false) {}
  const RValue *Value(Acode &state, RValue &temp) const override;
  int32_t Op = 0;
  ExpressionPtr Operand;
  int32_t At = 0;  // after the operand
};

// One operator of the logical, comparison, additive or multiplicative level.
struct BinaryNode final : TreeExpression {
  using Rule = bool (*)(Acode &, int32_t, RValue &, const RValue &);
  BinaryNode() : TreeExpression(false, ExpressionForm::Binary) {}
  const RValue *Value(Acode &state, RValue &temp) const override;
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
  bool Locate(Acode &state, VariablePlace &place) const override;
  ExpressionPtr Left;
  std::vector<ExpressionPtr> Steps;
  std::vector<int32_t> StepAt;  // after each step's primary
};

// ---- Statements -------------------------------------------------------------------------

// An assignment, or an expression whose value is dropped (a call, a bare name).
struct AssignNode : TreeStatement {
  void Execute(Acode &state) const override;
  void ExecuteInGeneral(Acode &state) const;
  ExpressionPtr Target;
  int32_t Op = 0;  // an assignment token; 0 when there is none
  ExpressionPtr Assigned;
  int32_t At = 0;  // after the assigned expression
};

// The commonest assignments, built as nodes of their own so that they run with nothing to
// decide: a variable of the running instance, plain or an element at an index read in place,
// given a value read in place (ReadsInPlace, or such an element). Whatever does not fit at
// run time takes the general way.
struct OwnAssignNode final : AssignNode {
  void Execute(Acode &state) const override;
};
struct OwnElementAssignNode final : AssignNode {
  void Execute(Acode &state) const override;
};

struct BlockNode final : TreeStatement {
  void Execute(Acode &state) const override;
  std::vector<StatementPtr> Statements;
};

struct IfNode final : TreeStatement {
  void Execute(Acode &state) const override;
  ExpressionPtr Condition;
  int32_t At = 0;  // after the condition and its then
  StatementPtr Then, Else;
};

struct WhileNode final : TreeStatement {
  void Execute(Acode &state) const override;
  ExpressionPtr Condition;
  int32_t At = 0;  // after the condition and its do
  StatementPtr Body;
};

struct ForNode final : TreeStatement {
  void Execute(Acode &state) const override;
  StatementPtr Initial, Step, Body;
  ExpressionPtr Condition;
  int32_t At = 0;  // the body's first token
  // A counting loop: the step adds a constant to (or takes it from) the running instance's
  // variable that the condition compares with a constant, so that the step and the test
  // are one look at that variable.
  bool Counting = false;
};

struct RepeatNode final : TreeStatement {
  void Execute(Acode &state) const override;
  ExpressionPtr Count;
  int32_t At = 0;  // after the count
  StatementPtr Body;
};

struct WithNode final : TreeStatement {
  void Execute(Acode &state) const override;
  ExpressionPtr Target;
  int32_t At = 0;    // after the target
  int32_t DoAt = 0;  // after its do
  StatementPtr Body;
};

struct ExitNode final : TreeStatement {
  void Execute(Acode &state) const override;
};

struct ReturnNode final : TreeStatement {
  void Execute(Acode &state) const override;
  ExpressionPtr Returned;
  int32_t At = 0;  // after the expression
};

struct EmptyNode final : TreeStatement {
  void Execute(Acode &) const override {}
};

// ---- Running ----------------------------------------------------------------------------

// A piece of code as statements (Run) or as one expression (Evaluate).
struct CodeTree {
  std::vector<StatementPtr> Statements;
  ExpressionPtr Expression;
  int32_t ExpressionEnd = 0;  // after the expression
};

// The statements of the tree, as RunCodeTop walks them.
void RunTree(const CodeTree &tree, Acode &state);
// The expression of the tree, read, into `out`, as the walker evaluates it.
void EvaluateTree(const CodeTree &tree, Acode &state, RValue &out);
