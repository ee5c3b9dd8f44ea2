// The builder follows the walker's grammar step for step (Code_Execute, Code_Expression), so
// that each node knows the token the walker's cursor stands on at each of its errors.
#include "script/Code_Compile.h"

#include <algorithm>
#include <utility>

#include "script/Code_State.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

namespace {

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

  int32_t Cursor() const { return cursor_; }
  const std::optional<CodeFault> &FirstError() const { return first_; }

  std::vector<StatementPtr> CodeTop() {
    std::vector<StatementPtr> statements;
    if (Kind() == TokenBegin) {
      // Only the first block runs; the tokens after it are never looked at.
      Next();
      while (!pending_ && Kind() != TokenEndBlock) statements.push_back(Statement());
    } else {
      while (!pending_ && Kind() != TokenEnd) statements.push_back(Statement());
    }
    return statements;
  }

  ExpressionPtr Expression() {
    if (TooDeep()) return Fault(CodeTooDeepMessage);
    ++depth_;
    ExpressionPtr node = Comparison();
    while (!pending_ && IsLogical(Kind()))
      node = Binary(std::move(node), &Builder::Comparison, ApplyLogical);
    --depth_;
    return node;
  }

 private:
  int32_t Kind() const { return tokens_[cursor_].Kind; }
  // Only ever past a token that is not the end.
  void Next() {
    if (cursor_ < count_ - 1) ++cursor_;
  }
  // The levels the walker counts: statements, expressions and signs.
  bool TooDeep() const { return depth_ >= MaxCodeDepth; }

  // The walker's error at the cursor, after `before` is evaluated (and read, when
  // `reads`). Nothing after it is parsed: the walker gets no further on any way through
  // the code, but past a block it skips by counting braces.
  std::unique_ptr<FaultNode> Fault(const char *message, ExpressionPtr before = nullptr,
                                   bool reads = false) {
    auto node = std::make_unique<FaultNode>();
    node->Message = message;
    node->At = cursor_;
    node->Before = std::move(before);
    node->ReadsBefore = reads;
    pending_ = node.get();
    Found(message);
    return node;
  }
  // What a syntax check reports: the first error the parse meets.
  void Found(std::string message) {
    if (!first_) first_ = CodeFault{std::move(message), cursor_};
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
    if (pending_) return node;
    node->ComparesWithConstant =
        IsComparison(node->Op) && node->Right->Form == ExpressionForm::Constant;
    node->ReadsOperandsInPlace = ReadsInPlace(node->Left->Form) && ReadsInPlace(node->Right->Form);
    return Fold(std::move(node));
  }

  ExpressionPtr Comparison() {
    ExpressionPtr node = Additive();
    if (!pending_ && IsComparison(Kind()))
      node = Binary(std::move(node), &Builder::Additive, ApplyComparison);
    return node;
  }
  ExpressionPtr Additive() {
    ExpressionPtr node = Multiplicative();
    while (!pending_ && IsAdditive(Kind()))
      node = Binary(std::move(node), &Builder::Multiplicative, ApplyAdditive);
    return node;
  }
  ExpressionPtr Multiplicative() {
    ExpressionPtr node = Dotted();
    while (!pending_ && IsMultiplicative(Kind()))
      node = Binary(std::move(node), &Builder::Dotted, ApplyMultiplicative);
    return node;
  }

  ExpressionPtr Dotted() {
    ExpressionPtr left = Primary();
    if (pending_ || Kind() != TokenDot) return left;
    auto node = std::make_unique<DottedNode>();
    node->Left = std::move(left);
    while (!pending_ && Kind() == TokenDot) {
      Next();
      node->Steps.push_back(Primary());
      node->StepAt.push_back(cursor_);
    }
    return node;
  }

  ExpressionPtr Primary() {
    const RToken &token = tokens_[cursor_];
    switch (token.Kind) {
      case TokenValue: {
        int32_t name = cursor_;
        Next();
        if (!token.IsVariable()) return std::make_unique<ConstantNode>(list_.Value(token));
        if (Kind() != TokenOpenBracket) {
          // The slots stay where they are for the life of the process.
          return std::make_unique<VariableNode>(
              token.Number,
              IsBuiltInVariableId(token.Number) ? ArgumentSlotRead(token.Number, 0) : nullptr,
              name);
        }
        Next();
        auto node = std::make_unique<IndexedNode>();
        node->Id = token.Number;
        node->Token = name;
        node->IndexValue = Expression();
        if (!pending_ && Kind() != TokenCloseBracket)
          node->IndexValue = Fault("] expected.", std::move(node->IndexValue));
        if (pending_) return node;
        Next();
        node->At = cursor_;
        return node;
      }
      case TokenFunction:
        if (token.Number == -1) return Fault("Internal Error: Unknown function.");
        Next();
        return Call(token.Number);
      case TokenOpen: {
        // A parenthesised expression is that expression: a variable stays a variable.
        Next();
        ExpressionPtr inner = Expression();
        if (pending_) return inner;
        if (Kind() != TokenClose) return Fault(") expected.", std::move(inner));
        Next();
        return inner;
      }
      case TokenNot:
      case TokenPlus:
      case TokenMinus: {
        if (TooDeep()) return Fault(CodeTooDeepMessage);
        auto node = std::make_unique<UnaryNode>();
        node->Op = token.Kind;
        Next();
        ++depth_;
        node->Operand = Primary();  // a primary only: -a.b is (-a).b
        --depth_;
        node->At = cursor_;
        if (pending_) return node;
        return Fold(std::move(node));
      }
      default:
        return Fault("Unexpected symbol");
    }
  }

  // Each argument is read before the next is parsed, so a syntax error after one comes
  // after its read.
  ExpressionPtr Call(int32_t number) {
    if (Kind() != TokenOpen) return Fault("( expected.");
    Next();
    auto node = std::make_unique<CallNode>();
    node->Number = number;
    if (Kind() != TokenClose) {
      for (;;) {
        ExpressionPtr argument = Expression();
        if (!pending_ && Kind() != TokenClose) {
          if (node->Arguments.size() + 1 == size_t(MaxFunctionArguments))
            argument = Fault("Too many arguments.", std::move(argument), true);
          else if (Kind() != TokenComma)
            argument = Fault(") or , expected.", std::move(argument), true);
        }
        node->Arguments.push_back(std::move(argument));
        node->ArgumentAt.push_back(cursor_);
        if (pending_) return node;
        if (Kind() == TokenClose) break;
        Next();
      }
    }
    Next();
    node->At = cursor_;
    // Found by a check: a run finds it when it calls.
    if (number < FirstScriptFunction && FunctionArgumentCount(number) != int(node->Arguments.size()))
      Found(WrongArgumentCount(number));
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

  // What the walker meets within a statement when it skips it: the statements it counts
  // and the first syntax error, in its order; nothing after that error.
  struct Within {
    uint64_t Cost = 0;
    const FaultNode *Fault = nullptr;
    void Note(const FaultNode *fault) {
      if (!Fault) Fault = fault;
    }
    // A part the walker skips.
    void Skipped(const StatementPtr &part) {
      if (!part || Fault) return;
      Cost += part->SkipCost;
      Note(part->SkipFault);
    }
    // A part the walker runs in skip mode (a for's first part, a block's statements).
    void Met(const StatementPtr &part) {
      if (!part || Fault) return;
      Cost += part->SkippedRunCost;
      Note(part->SkippedRunFault);
    }
  };

  StatementPtr Statement() {
    int32_t start = cursor_;
    StatementPtr node;
    if (TooDeep()) {
      // Raised before the statement is counted.
      auto fault = std::make_unique<FaultStatementNode>();
      fault->Raised = Fault(CodeTooDeepMessage);
      fault->Counted = false;
      fault->SkipFault = fault->SkippedRunFault = pending_;
      fault->Skipping = SkipWay::Fault;
      node = std::move(fault);
    } else {
      ++depth_;
      node = StatementAt(Kind());
      --depth_;
    }
    node->Start = start;
    return node;
  }

  StatementPtr StatementAt(int32_t kind) {
    Within within;
    switch (kind) {
      case TokenValue:
      case TokenFunction:
      case TokenOpen: {
        ExpressionPtr target = Dotted();
        if (pending_ || !IsAssignment(Kind()))
          return Costs(Assignment<AssignNode>(std::move(target), 0, nullptr), within);
        int32_t op = Kind();
        Next();
        ExpressionPtr assigned = Expression();
        if (!pending_ && (ReadsInPlace(assigned->Form) || IsOwnElement(*assigned))) {
          if (target->Form == ExpressionForm::Own)
            return Costs(Assignment<OwnAssignNode>(std::move(target), op, std::move(assigned)),
                         within);
          if (IsOwnElement(*target))
            return Costs(
                Assignment<OwnElementAssignNode>(std::move(target), op, std::move(assigned)),
                within);
        }
        return Costs(Assignment<AssignNode>(std::move(target), op, std::move(assigned)), within);
      }
      case TokenBegin:
        return Block();
      case TokenIf: {
        Next();
        auto node = std::make_unique<IfNode>();
        node->Condition = Expression();
        if (pending_) return Costs(std::move(node), within);
        if (Kind() == TokenThen) Next();
        node->At = cursor_;
        node->Then = Statement();
        within.Skipped(node->Then);
        if (pending_) return Costs(std::move(node), within);
        if (Kind() == TokenSemicolon) Next();
        if (Kind() == TokenElse) {
          Next();
          node->Else = Statement();
          within.Skipped(node->Else);
        }
        return Costs(std::move(node), within);
      }
      case TokenWhile: {
        Next();
        auto node = std::make_unique<WhileNode>();
        node->Condition = Expression();
        if (pending_) return Costs(std::move(node), within);
        if (Kind() == TokenDo) Next();
        node->At = cursor_;
        node->Body = Statement();
        within.Skipped(node->Body);
        return Costs(std::move(node), within);
      }
      case TokenFor:
        return For();
      case TokenRepeat: {
        Next();
        auto node = std::make_unique<RepeatNode>();
        node->Count = Expression();
        if (pending_) return Costs(std::move(node), within);
        node->At = cursor_;
        node->Body = Statement();
        within.Skipped(node->Body);
        return Costs(std::move(node), within);
      }
      case TokenWith: {
        Next();
        auto node = std::make_unique<WithNode>();
        node->Target = Expression();
        if (pending_) return Costs(std::move(node), within);
        node->At = cursor_;
        if (Kind() == TokenDo) Next();
        node->DoAt = cursor_;
        node->Body = Statement();
        within.Skipped(node->Body);
        return Costs(std::move(node), within);
      }
      case TokenExit:
        Next();
        return Costs(std::make_unique<ExitNode>(), within);
      case TokenReturn: {
        Next();
        auto node = std::make_unique<ReturnNode>();
        node->Returned = Expression();
        node->At = cursor_;
        return Costs(std::move(node), within);
      }
      case TokenSemicolon:
        Next();
        return Costs(std::make_unique<EmptyNode>(), within);
      default: {
        // Counted before the walker finds that no statement starts here (until, break and
        // continue neither).
        auto node = std::make_unique<FaultStatementNode>();
        node->Raised =
            Fault(kind == TokenEnd ? "Unexpected end of code." : "Unexpected symbol.");
        return Costs(std::move(node), within);
      }
    }
  }

  StatementPtr Block() {
    int32_t open = cursor_;
    Next();
    auto node = std::make_unique<BlockNode>();
    Within within;
    while (!pending_ && Kind() != TokenEndBlock) {
      node->Statements.push_back(Statement());
      within.Met(node->Statements.back());
    }
    if (!pending_) {
      Next();
      node->Skipping = SkipWay::Braces;
      return Costs(std::move(node), within);
    }
    // The walker stopped within: when it skips the block instead, it counts the braces and
    // goes on after the closing one, or finds none.
    int32_t level = 1, at = open + 1;
    for (; level != 0 && tokens_[at].Kind != TokenEnd; ++at) {
      if (tokens_[at].Kind == TokenBegin) ++level;
      if (tokens_[at].Kind == TokenEndBlock) --level;
    }
    if (level == 0) {
      node->Skipping = SkipWay::Braces;
      pending_ = nullptr;
      cursor_ = at;
      return Costs(std::move(node), within);
    }
    const FaultNode *inner = pending_;
    int32_t cursor = std::exchange(cursor_, at);
    node->Unclosed = Fault("} missing.");
    cursor_ = cursor;
    pending_ = inner;
    const FaultNode *unclosed = node->Unclosed.get();
    StatementPtr statement = Costs(std::move(node), within);
    statement->SkipCost = 0;  // counting braces counts no statement
    statement->SkipFault = unclosed;
    statement->Skipping = SkipWay::Fault;
    return statement;
  }

  StatementPtr For() {
    Next();
    auto node = std::make_unique<ForNode>();
    Within within;
    if (Kind() != TokenOpen) {
      node->OpenFault = Fault("( expected.");
      return Costs(std::move(node), within);
    }
    Next();
    node->Initial = Statement();
    within.Met(node->Initial);
    if (pending_) return Costs(std::move(node), within);
    if (Kind() == TokenSemicolon) Next();
    node->Condition = Expression();
    if (pending_) return Costs(std::move(node), within);
    if (Kind() == TokenSemicolon) Next();
    node->Step = Statement();
    within.Skipped(node->Step);
    if (pending_) return Costs(std::move(node), within);
    if (Kind() == TokenSemicolon) Next();
    if (Kind() != TokenClose) {
      node->CloseFault = Fault(") expected.");
      return Costs(std::move(node), within);
    }
    Next();
    node->At = cursor_;
    node->Body = Statement();
    within.Skipped(node->Body);
    if (pending_) return Costs(std::move(node), within);
    node->Counting = IsCountingStep(*node->Step, *node->Condition);
    return Costs(std::move(node), within);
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

  // What skipping costs: the statement and those the walker meets within it in skip mode;
  // and the syntax error it meets, within or in the statement's own parts.
  template <class Node>
  StatementPtr Costs(std::unique_ptr<Node> node, Within within) {
    within.Note(pending_);
    node->SkippedRunCost = 1 + within.Cost;
    bool braces = node->Skipping == SkipWay::Braces;
    node->SkipCost = braces ? 0 : node->SkippedRunCost;
    node->SkippedRunFault = within.Fault;
    if (!braces && within.Fault) {
      node->SkipFault = within.Fault;
      node->Skipping = SkipWay::Fault;
    }
    return node;
  }

  const CTokenList &list_;
  const RToken *tokens_;
  int32_t count_;
  int32_t cursor_ = 0;
  int depth_ = 0;
  const FaultNode *pending_ = nullptr;  // the walker's error where the parse stopped
  std::optional<CodeFault> first_;
  ScriptStateRecord foldScript_;
  RValue foldResult_;  // folding runs no statement: nothing returns
  Acode fold_;
};

}  // namespace

std::unique_ptr<CodeTree> BuildStatementTree(const CTokenList &tokens, const std::string &text) {
  Builder builder(tokens, text);
  auto tree = std::make_unique<CodeTree>();
  tree->Statements = builder.CodeTop();
  return tree;
}

std::unique_ptr<CodeTree> BuildExpressionTree(const CTokenList &tokens, const std::string &text) {
  Builder builder(tokens, text);
  auto tree = std::make_unique<CodeTree>();
  tree->Expression = builder.Expression();
  tree->ExpressionEnd = builder.Cursor();
  return tree;
}

std::optional<CodeFault> FirstSyntaxError(const CTokenList &tokens, const std::string &text,
                                          bool expression) {
  Builder builder(tokens, text);
  if (expression)
    builder.Expression();
  else
    builder.CodeTop();
  return builder.FirstError();
}
