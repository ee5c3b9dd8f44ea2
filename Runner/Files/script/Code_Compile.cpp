// The builder follows the walker's grammar step for step (Code_Execute, Code_Expression), so
// that each node knows the token the walker's cursor stands on at each of its errors.
#include "script/Code_Compile.h"

#include <algorithm>

#include "script/Code_State.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

namespace {

// Deeper code is walked: the walker's stack limit decides where it stops.
constexpr int MaxDepth = 200;

bool IsAssignment(int32_t kind) {
  return kind >= TokenAssign && kind <= TokenDivideAssign;
}
bool IsLogical(int32_t kind) {
  return kind == TokenAnd || kind == TokenOr;
}
bool IsComparison(int32_t kind) {
  return kind == TokenAssign || (kind >= TokenLess && kind <= TokenGreater);
}
bool IsAdditive(int32_t kind) {
  return kind == TokenPlus || kind == TokenMinus;
}
bool IsMultiplicative(int32_t kind) {
  return kind == TokenTimes || kind == TokenDivide || kind == TokenDiv || kind == TokenMod;
}

// An element of a variable of the running instance at an index read in place.
bool IsOwnElement(const TreeExpression &node) {
  if (node.Form != ExpressionForm::Indexed) return false;
  const auto &indexed = static_cast<const IndexedNode &>(node);
  return !IsBuiltInVariableId(indexed.Id) && ReadsInPlace(indexed.IndexValue->Form);
}

// A for's step that adds a real constant to the running instance's variable, or takes one
// from it, with a condition that compares the same variable with a real constant.
bool IsCountingStep(const TreeStatement &step, const TreeExpression &condition) {
  const auto *assign = dynamic_cast<const OwnAssignNode *>(&step);
  if (!assign || (assign->Op != TokenAddAssign && assign->Op != TokenSubtractAssign) ||
      assign->Assigned->Form != ExpressionForm::Constant ||
      !static_cast<const ConstantNode &>(*assign->Assigned).Held.IsReal() ||
      condition.Form != ExpressionForm::Binary)
    return false;
  const auto &test = static_cast<const BinaryNode &>(condition);
  return test.ComparesWithConstant && test.Left->Form == ExpressionForm::Own &&
         static_cast<const ConstantNode &>(*test.Right).Held.IsReal() &&
         static_cast<const VariableNode &>(*test.Left).Id ==
             static_cast<const VariableNode &>(*assign->Target).Id;
}

class Builder {
 public:
  Builder(const CTokenList &list, const std::string &text)
      : list_(list),
        tokens_(list.Data()),
        count_(list.Count()),
        fold_(list, text, nullptr, nullptr, foldResult_) {
    fold_.Script = &foldScript_;  // errors of trial folding stay out of the language state
  }

  bool Failed() const { return failed_; }
  int32_t Cursor() const { return cursor_; }

  std::vector<StatementPtr> CodeTop() {
    std::vector<StatementPtr> statements;
    if (Kind() == TokenBegin) {
      // Only the first block runs; the tokens after it are never looked at.
      Next();
      while (!failed_ && Kind() != TokenEndBlock) statements.push_back(Statement());
      Next();
    } else {
      while (!failed_ && Kind() != TokenEnd) statements.push_back(Statement());
    }
    return statements;
  }

  ExpressionPtr Expression() {
    if (!Enter()) return nullptr;
    ExpressionPtr node = Comparison();
    while (!failed_ && IsLogical(Kind())) node = Binary(std::move(node), &Builder::Comparison, ApplyLogical);
    --depth_;
    return node;
  }

 private:
  int32_t Kind() const { return tokens_[cursor_].Kind; }
  void Next() {
    if (cursor_ >= count_ - 1) failed_ = true;  // the walker would not get past the end
    else ++cursor_;
  }
  void Expect(int32_t kind) {
    if (Kind() != kind) failed_ = true;
    Next();
  }
  bool Enter() {
    if (++depth_ > MaxDepth) failed_ = true;
    return !failed_;
  }

  // ---- Expressions ----

  using Level = ExpressionPtr (Builder::*)();

  ExpressionPtr Binary(ExpressionPtr left, Level operand, BinaryNode::Rule rule) {
    auto node = std::make_unique<BinaryNode>();
    node->Op = Kind();
    node->Apply = rule;
    Next();
    node->Left = std::move(left);
    node->Right = (this->*operand)();
    node->At = cursor_;
    if (failed_) return node;
    node->ComparesWithConstant =
        IsComparison(node->Op) && node->Right->Form == ExpressionForm::Constant;
    node->ReadsOperandsInPlace = ReadsInPlace(node->Left->Form) && ReadsInPlace(node->Right->Form);
    return Fold(std::move(node));
  }

  ExpressionPtr Comparison() {
    ExpressionPtr node = Additive();
    if (!failed_ && IsComparison(Kind())) node = Binary(std::move(node), &Builder::Additive, ApplyComparison);
    return node;
  }
  ExpressionPtr Additive() {
    ExpressionPtr node = Multiplicative();
    while (!failed_ && IsAdditive(Kind())) node = Binary(std::move(node), &Builder::Multiplicative, ApplyAdditive);
    return node;
  }
  ExpressionPtr Multiplicative() {
    ExpressionPtr node = Dotted();
    while (!failed_ && IsMultiplicative(Kind()))
      node = Binary(std::move(node), &Builder::Dotted, ApplyMultiplicative);
    return node;
  }

  ExpressionPtr Dotted() {
    ExpressionPtr left = Primary();
    if (failed_ || Kind() != TokenDot) return left;
    auto node = std::make_unique<DottedNode>();
    node->Left = std::move(left);
    while (!failed_ && Kind() == TokenDot) {
      Next();
      node->Steps.push_back(Primary());
      node->StepAt.push_back(cursor_);
    }
    return node;
  }

  ExpressionPtr Primary() {
    if (!Enter()) return nullptr;
    ExpressionPtr node = PrimaryAt(tokens_[cursor_]);
    --depth_;
    return node;
  }

  ExpressionPtr PrimaryAt(const RToken &token) {
    switch (token.Kind) {
      case TokenValue: {
        Next();
        if (!token.IsVariable()) return std::make_unique<ConstantNode>(list_.Value(token));
        if (Kind() != TokenOpenBracket) {
          // The slots stay where they are for the life of the process.
          return std::make_unique<VariableNode>(
              token.Number,
              IsBuiltInVariableId(token.Number) ? ArgumentSlotRead(token.Number, 0) : nullptr);
        }
        Next();
        auto node = std::make_unique<IndexedNode>();
        node->Id = token.Number;
        node->IndexValue = Expression();
        Expect(TokenCloseBracket);
        node->At = cursor_;
        return node;
      }
      case TokenFunction:
        if (token.Number == -1) break;
        Next();
        return Call(token.Number);
      case TokenOpen: {
        // A parenthesised expression is that expression: a variable stays a variable.
        Next();
        ExpressionPtr inner = Expression();
        Expect(TokenClose);
        return inner;
      }
      case TokenNot:
      case TokenPlus:
      case TokenMinus: {
        auto node = std::make_unique<UnaryNode>();
        node->Op = token.Kind;
        Next();
        node->Operand = Primary();  // a primary only: -a.b is (-a).b
        node->At = cursor_;
        if (failed_) return node;
        return Fold(std::move(node));
      }
      default:
        break;
    }
    failed_ = true;
    return nullptr;
  }

  ExpressionPtr Call(int32_t number) {
    auto node = std::make_unique<CallNode>();
    node->Number = number;
    Expect(TokenOpen);
    if (!failed_ && Kind() != TokenClose) {
      for (;;) {
        node->Arguments.push_back(Expression());
        node->ArgumentAt.push_back(cursor_);
        if (failed_ || Kind() == TokenClose) break;
        if (node->Arguments.size() == size_t(MaxFunctionArguments) || Kind() != TokenComma) {
          failed_ = true;
          break;
        }
        Next();
      }
    }
    Next();
    node->At = cursor_;
    return node;
  }

  // An operation on constants is done once, here, when it succeeds; one that fails stays
  // to fail when it runs.
  ExpressionPtr Fold(ExpressionPtr node) {
    RValue value;
    bool done = false;
    foldScript_.LastError.Flag = false;
    fold_.Stop = false;
    if (auto *unary = dynamic_cast<UnaryNode *>(node.get())) {
      if (auto *operand = dynamic_cast<ConstantNode *>(unary->Operand.get())) {
        value = operand->Held;
        done = ApplyUnary(fold_, unary->Op, value);
      }
    } else if (auto *binary = dynamic_cast<BinaryNode *>(node.get())) {
      auto *left = dynamic_cast<ConstantNode *>(binary->Left.get());
      auto *right = dynamic_cast<ConstantNode *>(binary->Right.get());
      if (left && right) {
        value = left->Held;
        done = binary->Apply(fold_, binary->Op, value, right->Held);
      }
    }
    if (!done || foldScript_.LastError.Flag) return node;
    return std::make_unique<ConstantNode>(std::move(value));
  }

  // ---- Statements ----

  StatementPtr Statement() {
    if (!Enter()) return nullptr;
    int32_t start = cursor_;
    StatementPtr node = StatementAt(Kind());
    --depth_;
    if (failed_) return nullptr;
    node->Start = start;
    return node;
  }

  StatementPtr StatementAt(int32_t kind) {
    switch (kind) {
      case TokenValue:
      case TokenFunction:
      case TokenOpen: {
        ExpressionPtr target = Dotted();
        if (failed_ || !IsAssignment(Kind()))
          return Costs(Assignment<AssignNode>(std::move(target), 0, nullptr), 0);
        int32_t op = Kind();
        Next();
        ExpressionPtr assigned = Expression();
        if (!failed_ && (ReadsInPlace(assigned->Form) || IsOwnElement(*assigned))) {
          if (target->Form == ExpressionForm::Own)
            return Costs(Assignment<OwnAssignNode>(std::move(target), op, std::move(assigned)), 0);
          if (IsOwnElement(*target))
            return Costs(
                Assignment<OwnElementAssignNode>(std::move(target), op, std::move(assigned)), 0);
        }
        return Costs(Assignment<AssignNode>(std::move(target), op, std::move(assigned)), 0);
      }
      case TokenBegin: {
        Next();
        auto node = std::make_unique<BlockNode>();
        uint64_t inner = 0;
        while (!failed_ && Kind() != TokenEndBlock) {
          node->Statements.push_back(Statement());
          if (!failed_) inner += node->Statements.back()->SkippedRunCost;
        }
        Next();
        node->Braced = true;
        return Costs(std::move(node), inner);
      }
      case TokenIf: {
        Next();
        auto node = std::make_unique<IfNode>();
        node->Condition = Expression();
        if (Kind() == TokenThen) Next();
        node->At = cursor_;
        node->Then = Statement();
        if (failed_) return node;
        if (Kind() == TokenSemicolon) Next();
        uint64_t inner = node->Then->SkipCost;
        if (Kind() == TokenElse) {
          Next();
          node->Else = Statement();
          if (failed_) return node;
          inner += node->Else->SkipCost;
        }
        return Costs(std::move(node), inner);
      }
      case TokenWhile: {
        Next();
        auto node = std::make_unique<WhileNode>();
        node->Condition = Expression();
        if (Kind() == TokenDo) Next();
        node->At = cursor_;
        node->Body = Statement();
        if (failed_) return node;
        uint64_t inner = node->Body->SkipCost;
        return Costs(std::move(node), inner);
      }
      case TokenFor: {
        Next();
        auto node = std::make_unique<ForNode>();
        Expect(TokenOpen);
        if (failed_) return node;
        node->Initial = Statement();
        if (Kind() == TokenSemicolon) Next();
        node->Condition = Expression();
        if (Kind() == TokenSemicolon) Next();
        node->Step = Statement();
        if (Kind() == TokenSemicolon) Next();
        Expect(TokenClose);
        node->At = cursor_;
        node->Body = Statement();
        if (failed_) return node;
        node->Counting = IsCountingStep(*node->Step, *node->Condition);
        uint64_t inner =
            node->Initial->SkippedRunCost + node->Step->SkipCost + node->Body->SkipCost;
        return Costs(std::move(node), inner);
      }
      case TokenRepeat: {
        Next();
        auto node = std::make_unique<RepeatNode>();
        node->Count = Expression();
        node->At = cursor_;
        node->Body = Statement();
        if (failed_) return node;
        uint64_t inner = node->Body->SkipCost;
        return Costs(std::move(node), inner);
      }
      case TokenWith: {
        Next();
        auto node = std::make_unique<WithNode>();
        node->Target = Expression();
        node->At = cursor_;
        if (Kind() == TokenDo) Next();
        node->DoAt = cursor_;
        node->Body = Statement();
        if (failed_) return node;
        uint64_t inner = node->Body->SkipCost;
        return Costs(std::move(node), inner);
      }
      case TokenExit:
        Next();
        return Costs(std::make_unique<ExitNode>(), 0);
      case TokenReturn: {
        Next();
        auto node = std::make_unique<ReturnNode>();
        node->Returned = Expression();
        node->At = cursor_;
        return Costs(std::move(node), 0);
      }
      case TokenSemicolon:
        Next();
        return Costs(std::make_unique<EmptyNode>(), 0);
      default:
        break;  // the end, and symbols no statement starts with
    }
    failed_ = true;
    return nullptr;
  }

  template <class Node>
  std::unique_ptr<Node> Assignment(ExpressionPtr target, int32_t op, ExpressionPtr assigned) {
    auto node = std::make_unique<Node>();
    node->Target = std::move(target);
    node->Op = op;
    node->Assigned = std::move(assigned);
    node->At = cursor_;
    return node;
  }

  // What skipping costs: the statement and those the walker meets within it in skip mode.
  template <class Node>
  StatementPtr Costs(std::unique_ptr<Node> node, uint64_t inner) {
    node->SkippedRunCost = 1 + inner;
    node->SkipCost = node->Braced ? 0 : node->SkippedRunCost;
    return node;
  }

  const CTokenList &list_;
  const RToken *tokens_;
  int32_t count_;
  int32_t cursor_ = 0;
  int depth_ = 0;
  bool failed_ = false;
  ScriptStateRecord foldScript_;
  RValue foldResult_;  // folding runs no statement: nothing returns
  Acode fold_;
};

}  // namespace

std::unique_ptr<CodeTree> BuildStatementTree(const CTokenList &tokens, const std::string &text) {
  Builder builder(tokens, text);
  auto tree = std::make_unique<CodeTree>();
  tree->Statements = builder.CodeTop();
  if (builder.Failed()) return nullptr;
  return tree;
}

std::unique_ptr<CodeTree> BuildExpressionTree(const CTokenList &tokens, const std::string &text) {
  Builder builder(tokens, text);
  auto tree = std::make_unique<CodeTree>();
  tree->Expression = builder.Expression();
  tree->ExpressionEnd = builder.Cursor();
  if (builder.Failed()) return nullptr;
  return tree;
}
