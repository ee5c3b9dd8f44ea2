#include "Check_Code.h"

#include <optional>

#include "script/Code_Value.h"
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

bool IsAssignment(int32_t kind) {
  return kind == TokenAssign || (kind >= TokenAddAssign && kind <= TokenDivideAssign);
}

bool IsComparison(int32_t kind) {
  return kind == TokenAssign || (kind >= TokenLess && kind <= TokenGreater);
}

bool IsLogical(int32_t kind) {
  return kind == TokenAnd || kind == TokenOr;
}

bool IsAdditive(int32_t kind) {
  return kind == TokenPlus || kind == TokenMinus;
}

bool IsMultiplicative(int32_t kind) {
  return kind == TokenTimes || kind == TokenDivide || kind == TokenDiv || kind == TokenMod;
}

// The kind of resource a built-in variable holds, for those that hold one.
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

// Recursive descent over the tokens along the interpreter's grammar, collecting names
// instead of values. It never stops at an error: a token no statement can start with is
// stepped over, a missing closing token taken as given.
class FactReader {
 public:
  FactReader(const CTokenList &tokens, CodeFacts &facts) : tokens_(tokens), facts_(facts) {}

  void Code(bool expression, std::optional<ResourceKind> expected) {
    if (expression) {
      Operand value = Expression();
      if (expected) Expect(value, *expected);
      return;
    }
    if (Is(TokenBegin)) {  // the code ends with its first block
      Next();
      Block();
      return;
    }
    while (!Is(TokenEnd)) Statement();
  }

 private:
  // Deeper than this the interpreter itself refuses to go; stop reading rather than
  // overflow the stack.
  static constexpr int MaxDepth = 2000;

  int32_t Kind() const { return tokens_.At(cursor_).Kind; }
  bool Is(int32_t kind) const { return Kind() == kind; }
  void Next() {
    if (cursor_ + 1 < tokens_.Count()) ++cursor_;
  }
  void Skip(int32_t kind) {
    if (Is(kind)) Next();
  }

  struct Nesting {
    explicit Nesting(FactReader &reader) : Reader(reader) { ++Reader.depth_; }
    ~Nesting() { --Reader.depth_; }
    bool TooDeep() const { return Reader.depth_ > MaxDepth; }
    FactReader &Reader;
  };

  void Block() {
    while (!Is(TokenEndBlock) && !Is(TokenEnd)) Statement();
    Skip(TokenEndBlock);
  }

  void Statement() {
    Nesting nesting(*this);
    if (nesting.TooDeep()) {
      cursor_ = tokens_.Count() - 1;
      return;
    }
    switch (Kind()) {
      case TokenBegin:
        Next();
        Block();
        return;
      case TokenIf:
        Next();
        Expression();
        Skip(TokenThen);
        Statement();
        Skip(TokenSemicolon);
        if (Is(TokenElse)) {
          Next();
          Statement();
        }
        return;
      case TokenWhile:
        Next();
        Expression();
        Skip(TokenDo);
        Statement();
        return;
      case TokenRepeat:
        Next();
        Expression();
        Statement();
        return;
      case TokenFor:
        Next();
        Skip(TokenOpen);
        Statement();
        Skip(TokenSemicolon);
        Expression();
        Skip(TokenSemicolon);
        Statement();
        Skip(TokenSemicolon);
        Skip(TokenClose);
        Statement();
        return;
      case TokenWith: {
        Next();
        Operand target = Expression();
        Expect(target, ResourceKind::Object);
        Skip(TokenDo);
        Statement();
        return;
      }
      case TokenReturn:
        Next();
        Expression();
        return;
      case TokenEnd:
        return;
      case TokenValue:
      case TokenFunction:
      case TokenOpen:
        AssignmentOrCall();
        return;
      default:  // exit, an empty statement, and what no statement starts with
        Next();
        return;
    }
  }

  void AssignmentOrCall() {
    Operand target = Dotted();
    if (!IsAssignment(Kind())) return;
    bool plain = Is(TokenAssign);
    Next();
    Operand value = Expression();
    if (target.Reference >= 0) Assign(target.Reference);
    if (plain) ExpectHeld(target, value);
  }

  Operand Expression() {
    Nesting nesting(*this);
    if (nesting.TooDeep()) {
      cursor_ = tokens_.Count() - 1;
      return {};
    }
    return Operators(&FactReader::Comparison, IsLogical);
  }

  Operand Comparison() {
    Operand left = Additive();
    if (!IsComparison(Kind())) return left;
    Next();
    Operand right = Additive();
    ExpectHeld(left, right);
    ExpectHeld(right, left);
    return {};
  }

  Operand Additive() { return Operators(&FactReader::Multiplicative, IsAdditive); }
  Operand Multiplicative() { return Operators(&FactReader::Dotted, IsMultiplicative); }

  // Operands of the next tighter level joined by the operators of one level: an operand
  // alone keeps what it names, a result of an operator names nothing.
  Operand Operators(Operand (FactReader::*operand)(), bool (*isOperator)(int32_t)) {
    Operand left = (this->*operand)();
    while (isOperator(Kind())) {
      Next();
      (this->*operand)();
      left = {};
    }
    return left;
  }

  Operand Dotted() {
    Operand left = Primary();
    while (Is(TokenDot)) {
      Expect(left, ResourceKind::Object);
      Next();
      Operand right = Primary();
      left = {right.Reference, -1, right.BuiltIn};
    }
    return left;
  }

  Operand Primary() {
    switch (Kind()) {
      case TokenValue:
        return Value();
      case TokenFunction: {
        int32_t function = tokens_.At(cursor_).Number;
        Next();
        Call(function);
        return {};
      }
      case TokenOpen: {  // a parenthesised variable is still that variable
        Next();
        Operand inner = Expression();
        Skip(TokenClose);
        return inner;
      }
      case TokenNot:
      case TokenPlus:
      case TokenMinus:
        Next();
        Primary();
        return {};
      default:
        return {};
    }
  }

  Operand Value() {
    int32_t at = cursor_;
    const RToken &token = tokens_.At(at);
    Next();
    if (!token.IsVariable()) return {};
    if (Is(TokenOpen)) {  // meant as a call; the interpreter fails to read the name
      facts_.UnknownCalls.push_back({at, token.Number});
      Call();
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
    if (Is(TokenOpenBracket)) {
      Next();
      Expression();
      Skip(TokenCloseBracket);
      operand.Alone = -1;
    }
    return operand;
  }

  // The arguments of a call; those a built-in function registers as a resource must name
  // one.
  void Call(int32_t function = -1) {
    if (!Is(TokenOpen)) return;
    Next();
    if (Is(TokenClose)) {
      Next();
      return;
    }
    const std::vector<ArgumentInfo> &arguments = FunctionArguments(function);
    for (size_t i = 0;; ++i) {
      Operand argument = Expression();
      if (i < arguments.size())
        if (std::optional<ResourceKind> kind = ResourceKindNamed(arguments[i].Kind))
          Expect(argument, *kind);
      if (!Is(TokenComma)) break;
      Next();
    }
    Skip(TokenClose);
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
  int32_t cursor_ = 0;
  int depth_ = 0;
};

}  // namespace

CodeFacts ReadCodeFacts(const CTokenList &tokens, bool expression,
                        std::optional<ResourceKind> expected) {
  CodeFacts facts;
  FactReader(tokens, facts).Code(expression, expected);
  return facts;
}
