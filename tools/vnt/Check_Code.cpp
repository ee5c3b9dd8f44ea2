#include "Check_Code.h"

#include <memory>
#include <optional>
#include <vector>

#include "script/Code_Compile.h"
#include "script/Code_Execute.h"
#include "script/Code_Tree.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

const char *ResourceKindWord(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::Object:
      return "object";
    case ResourceKind::Sprite:
      return "sprite";
    case ResourceKind::Sound:
      return "sound";
    case ResourceKind::Background:
      return "background";
    case ResourceKind::Script:
      return "script";
    case ResourceKind::Room:
      return "room";
  }
  return "resource";
}

std::optional<ResourceKind> ResourceKindNamed(std::string_view kind) {
  for (ResourceKind resource : {ResourceKind::Object, ResourceKind::Sprite, ResourceKind::Sound,
                                ResourceKind::Background, ResourceKind::Script, ResourceKind::Room})
    if (kind == ResourceKindWord(resource)) return resource;
  return std::nullopt;
}

namespace {

// A built-in variable that holds a resource, by the kind it is registered with.
std::optional<ResourceKind> KindHeldBy(int32_t builtIn) {
  return ResourceKindNamed(BuiltInVariableInfo(builtIn).Kind);
}

// What an operand names, as far as the linter cares.
struct Operand {
  int32_t Reference = -1;  // the token of the variable it names: what an assignment writes
  int32_t Alone = -1;      // the token of a user variable standing alone (no index, no owner)
  int32_t BuiltIn = -1;    // the id of the built-in variable it names
};

// Walks the builder's tree in token order, collecting names instead of values. The tree of
// faulty code holds only what the builder parsed: names after a fault are not looked at.
class FactWalker {
 public:
  FactWalker(const CTokenList &tokens, CodeFacts &facts) : tokens_(tokens), facts_(facts) {}

  void Code(const CodeTree &tree, std::optional<ResourceKind> expected) {
    for (const StatementPtr &statement : tree.Statements) Statement(statement.get());
    if (!tree.Expression) return;
    Operand value = Expression(tree.Expression.get());
    if (expected) Expect(value, *expected);
  }

 private:
  void Statement(const TreeStatement *node) {
    if (!node) return;
    if (const auto *assign = dynamic_cast<const AssignNode *>(node)) {
      Operand target = Expression(assign->Target.get());
      if (assign->Op == 0) return;
      Operand value = Expression(assign->Assigned.get());
      if (target.Reference >= 0) Assign(target.Reference);
      if (assign->Op == TokenAssign) ExpectHeld(target, value);
    } else if (const auto *block = dynamic_cast<const BlockNode *>(node)) {
      for (const StatementPtr &statement : block->Statements) Statement(statement.get());
    } else if (const auto *choice = dynamic_cast<const IfNode *>(node)) {
      Expression(choice->Condition.get());
      Statement(choice->Then.get());
      Statement(choice->Else.get());
    } else if (const auto *loop = dynamic_cast<const WhileNode *>(node)) {
      Expression(loop->Condition.get());
      Statement(loop->Body.get());
    } else if (const auto *counting = dynamic_cast<const ForNode *>(node)) {
      Statement(counting->Initial.get());
      Expression(counting->Condition.get());
      Statement(counting->Step.get());
      Statement(counting->Body.get());
    } else if (const auto *repeat = dynamic_cast<const RepeatNode *>(node)) {
      Expression(repeat->Count.get());
      Statement(repeat->Body.get());
    } else if (const auto *with = dynamic_cast<const WithNode *>(node)) {
      Expect(Expression(with->Target.get()), ResourceKind::Object);
      Statement(with->Body.get());
    } else if (const auto *giving = dynamic_cast<const ReturnNode *>(node)) {
      Expression(giving->Returned.get());
    }
  }

  Operand Expression(const TreeExpression *node) {
    if (!node) return {};
    if (const auto *name = dynamic_cast<const VariableNode *>(node)) return Name(name->Token);
    if (const auto *element = dynamic_cast<const IndexedNode *>(node)) {
      Operand operand = Name(element->Token);
      Expression(element->IndexValue.get());
      operand.Alone = -1;
      return operand;
    }
    if (const auto *call = dynamic_cast<const CallNode *>(node)) {
      Call(*call);
    } else if (const auto *sign = dynamic_cast<const UnaryNode *>(node)) {
      Expression(sign->Operand.get());
    } else if (node->Form == ExpressionForm::Binary) {
      Operators(static_cast<const BinaryNode &>(*node));
    } else if (const auto *dotted = dynamic_cast<const DottedNode *>(node)) {
      Operand left = Expression(dotted->Left.get());
      Expect(left, ResourceKind::Object);
      for (const ExpressionPtr &step : dotted->Steps) {
        Operand right = Expression(step.get());
        left = {right.Reference, -1, right.BuiltIn};
      }
      return left;
    } else if (const auto *fault = dynamic_cast<const FaultNode *>(node)) {
      // What was parsed before the fault stands where the whole was meant to.
      return Expression(fault->Before.get());
    }
    return {};  // a constant, or the result of an operator, names nothing
  }

  // a + b + c is ((a + b) + c): a chain of operators is walked down its left side in a
  // loop, so that a long one needs no deep recursion.
  void Operators(const BinaryNode &last) {
    std::vector<const BinaryNode *> chain{&last};
    while (chain.back()->Left->Form == ExpressionForm::Binary)
      chain.push_back(static_cast<const BinaryNode *>(chain.back()->Left.get()));
    Operand left = Expression(chain.back()->Left.get());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      Operand right = Expression((*it)->Right.get());
      if ((*it)->Apply == ApplyComparison) {
        ExpectHeld(left, right);
        ExpectHeld(right, left);
      }
      left = {};  // the result of an operator names nothing
    }
  }

  // A plain name, without its index if it has one.
  Operand Name(int32_t at) {
    const RToken &token = tokens_.At(at);
    if (tokens_.At(at + 1).Kind == TokenOpen) {
      // Meant as a call: the name is no function or script (or it would be one). The run
      // fails to read it; the parenthesis is parsed as what follows the name.
      facts_.UnknownCalls.push_back({at, token.Number});
      return {};
    }
    Operand operand;
    operand.Reference = at;
    if (IsBuiltInVariableId(token.Number)) {
      operand.BuiltIn = token.Number;
    } else {
      facts_.Reads.push_back({at, token.Number});
      operand.Alone = at;
    }
    return operand;
  }

  // The arguments a built-in function registers as a resource must name one.
  void Call(const CallNode &call) {
    const std::vector<ArgumentInfo> &arguments = FunctionArguments(call.Number);
    for (size_t i = 0; i < call.Arguments.size(); ++i) {
      Operand argument = Expression(call.Arguments[i].get());
      if (i < arguments.size())
        if (std::optional<ResourceKind> kind = ResourceKindNamed(arguments[i].Kind))
          Expect(argument, *kind);
    }
  }

  // The target of an assignment is written, not read.
  void Assign(int32_t token) {
    int32_t id = tokens_.At(token).Number;
    if (IsBuiltInVariableId(id)) return;
    for (auto it = facts_.Reads.rbegin(); it != facts_.Reads.rend(); ++it) {
      if (it->Token != token) continue;
      facts_.Reads.erase(std::next(it).base());
      break;
    }
    facts_.Assigned.push_back(id);
  }

  void Expect(const Operand &operand, ResourceKind kind) {
    if (operand.Alone >= 0)
      facts_.ResourceNames.push_back({{operand.Alone, tokens_.At(operand.Alone).Number}, kind});
  }

  // A value given to, or compared with, a built-in that holds a resource is one.
  void ExpectHeld(const Operand &holder, const Operand &value) {
    if (holder.BuiltIn < 0) return;
    if (std::optional<ResourceKind> kind = KindHeldBy(holder.BuiltIn)) Expect(value, *kind);
  }

  const CTokenList &tokens_;
  CodeFacts &facts_;
};

}  // namespace

CodeFacts ReadCodeFacts(const CTokenList &tokens, const std::string &text, bool expression,
                        std::optional<ResourceKind> expected) {
  CodeFacts facts;
  std::unique_ptr<CodeTree> tree =
      expression ? BuildExpressionTree(tokens, text) : BuildStatementTree(tokens, text);
  FactWalker(tokens, facts).Code(*tree, expected);
  return facts;
}
