// The walker: statements are executed straight from the token list, code that is not to
// run is parsed in skip mode or, when it is a braced block, stepped over by counting
// braces; expressions are evaluated by one pass of recursive descent as they are parsed.
#include "oracle/Code_Walk.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Support_Math.h"
#include "script/Code_Code.h"
#include "script/Code_Host.h"
#include "script/Code_Variable.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

// ---- Levels -----------------------------------------------------------------------------

namespace {

int codeDepth = 0;  // levels of the piece of code being walked; each run begins at none

}  // namespace

bool EnterCodeLevel(Acode &state) {
  if (codeDepth >= MaxCodeDepth || CodeNestedTooDeeply(state)) {
    RaiseError(state, CodeTooDeepMessage);
    return false;
  }
  ++codeDepth;
  return true;
}

void LeaveCodeLevel() {
  --codeDepth;
}

// ---- Statements -------------------------------------------------------------------------

namespace {

bool IsAssignment(int32_t kind) {
  return kind >= TokenAssign && kind <= TokenDivideAssign;
}

void AssignmentOrCall(Acode &state) {
  RValue target;
  EvaluateDotted(state, target);
  if (state.Stop) return;
  int32_t op = state.Kind();
  if (!IsAssignment(op)) return;  // a call, or a bare name: the value is dropped
  Advance(state);
  RValue value;
  EvaluateExpression(state, value);  // here = compares
  if (state.Stop || state.Skip) return;
  Dereference(state, value);
  if (state.Stop) return;
  if (!target.IsReference()) {
    RaiseError(state, "Left-hand side of assignment is not a variable.");
    return;
  }
  if (op != TokenAssign) {
    // An existing element of the running instance's own variable changes where it is.
    if ((target.Owner == OwnerNotGiven || target.Owner == OwnerSelf) && state.Self &&
        !IsBuiltInVariableId(target.VarId)) {
      CVariable *variable = state.Self->LocalVars.Find(target.VarId);
      if (variable && target.Index >= 0 && size_t(target.Index) < variable->Values.size()) {
        ApplyCompound(state, op, variable->Values[size_t(target.Index)], value);
        return;
      }
    }
    RValue current;
    if (!ReadVariable(state.Self, state.Other, target.Owner, target.VarId, target.Index, current)) {
      RaiseUnknownVariable(state, target.VarId);
      return;
    }
    if (!ApplyCompound(state, op, current, value)) return;
    value = std::move(current);
  }
  if (!WriteVariable(state.Self, state.Other, target.Owner, target.VarId, target.Index,
                     std::move(value)))
    RaiseError(state, "Cannot assign a value to the variable.");
}

// Statements until } or end (either closes a block opened by either).
void Block(Acode &state) {
  while (!state.Stop && state.Kind() != TokenEndBlock) RunStatement(state);
  if (state.Stop) return;
  Advance(state);
}

void If(Acode &state) {
  RValue condition;
  EvaluateExpression(state, condition);
  if (state.Stop) return;
  if (state.Kind() == TokenThen) Advance(state);
  if (!state.Skip) Dereference(state, condition);
  if (state.Stop) return;
  // The kind is not looked at: a string counts by its number part, 0.
  bool holds = !state.Skip && ConditionTrue(condition.Real);
  if (holds)
    RunStatement(state);
  else
    SkipStatement(state);
  if (state.Stop) return;
  if (state.Kind() == TokenSemicolon) Advance(state);
  if (state.Kind() == TokenElse) {
    Advance(state);
    if (state.Skip || holds)
      SkipStatement(state);
    else
      RunStatement(state);
  }
}

// One pass of a loop: runs the body when the condition holds; false when the loop is over
// (the body then skipped, so the cursor stands after it) or the run has stopped.
bool LoopPass(Acode &state, RValue &condition) {
  if (!state.Skip) Dereference(state, condition);
  if (state.Stop) return false;
  if (state.Skip || !ConditionTrue(condition.Real)) {
    SkipStatement(state);
    return false;
  }
  RunStatement(state);
  return !state.Stop;
}

void While(Acode &state) {
  int32_t conditionStart = state.Cursor;
  for (;;) {
    RValue condition;
    EvaluateExpression(state, condition);
    if (state.Stop) return;
    if (state.Kind() == TokenDo) Advance(state);
    if (!LoopPass(state, condition)) return;
    state.Cursor = conditionStart;
  }
}

void Repeat(Acode &state) {
  RValue count;
  EvaluateExpression(state, count);
  if (state.Stop) return;
  if (state.Skip) {
    SkipStatement(state);
    return;
  }
  Dereference(state, count);
  if (state.Stop) return;
  int32_t times = RealToInt(count.Real);
  if (times <= 0) {
    SkipStatement(state);
    return;
  }
  int32_t bodyStart = state.Cursor;
  for (int32_t i = 0; i < times; ++i) {
    state.Cursor = bodyStart;
    RunStatement(state);
    if (state.Stop) return;
  }
}

// for ( initial ; condition ; step ) body, each semicolon optional.
void For(Acode &state) {
  if (state.Kind() != TokenOpen) {
    RaiseError(state, "( expected.");
    return;
  }
  Advance(state);
  RunStatement(state);
  if (state.Stop) return;
  if (state.Kind() == TokenSemicolon) Advance(state);
  int32_t conditionStart = state.Cursor;
  RValue condition;
  EvaluateExpression(state, condition);
  if (state.Stop) return;
  if (state.Kind() == TokenSemicolon) Advance(state);
  int32_t stepStart = state.Cursor;
  SkipStatement(state);
  if (state.Stop) return;
  if (state.Kind() == TokenSemicolon) Advance(state);
  if (state.Kind() != TokenClose) {
    RaiseError(state, ") expected.");
    return;
  }
  Advance(state);
  int32_t bodyStart = state.Cursor;
  for (;;) {
    if (!LoopPass(state, condition)) return;
    state.Cursor = stepStart;
    RunStatement(state);
    if (state.Stop) return;
    state.Cursor = conditionStart;
    EvaluateExpression(state, condition);
    if (state.Stop) return;
    state.Cursor = bodyStart;
  }
}

void With(Acode &state) {
  RValue target;
  EvaluateExpression(state, target);
  if (state.Stop) return;
  Dereference(state, target);
  if (state.Stop) return;
  if (state.Kind() == TokenDo) Advance(state);
  if (!state.Skip) {
    VisitWithTarget(state, RealToInt(target.Real), [&state] {
      int32_t cursor = state.Cursor;
      RunStatement(state);
      state.Cursor = cursor;
    });
  }
  SkipStatement(state);
}

void Return(Acode &state) {
  RValue value;
  EvaluateExpression(state, value);
  if (state.Stop || state.Skip) return;
  Dereference(state, value);
  if (state.Stop) return;
  state.Result = std::move(value);
  state.Stop = true;
}

}  // namespace

void VisitWithTarget(Acode &state, int32_t target, FunctionRef<void()> body) {
  auto runFor = [&state, &body](CScriptInstance *instance) {
    CScriptInstance *self = state.Self, *other = state.Other;
    state.Self = instance;
    state.Other = self;
    body();
    state.Self = self;
    state.Other = other;
  };
  IScriptHost *host = state.Script->Host;
  if (target >= FirstInstanceId) {
    CScriptInstance *instance = host ? host->FindInstance(target) : nullptr;
    if (instance && !instance->Destroyed) runFor(instance);
  } else if (target >= 0 || target < OwnerNotGiven || target == OwnerAll) {
    // Instances the body creates are not visited: the host takes the count once.
    if (host)
      host->VisitInstances(target, [&](CScriptInstance &instance) {
        runFor(&instance);
        return !state.Stop;
      });
  } else if (target == OwnerGlobal) {
    RaiseError(state, "Cannot use global in with statement.");
  } else if (target == OwnerOther) {
    runFor(state.Other);
  } else if (target == OwnerSelf || target == OwnerNotGiven) {
    runFor(state.Self);
  }
}

namespace {

void RunStatementAtLevel(Acode &state);

}  // namespace

void RunStatement(Acode &state) {
  if (state.Stop || !EnterCodeLevel(state)) return;
  RunStatementAtLevel(state);
  LeaveCodeLevel();
}

namespace {

void RunStatementAtLevel(Acode &state) {
  if (state.Script->Nesting.StatementBudget == 0) {
    RaiseError(state, "Too many statements.");
    return;
  }
  --state.Script->Nesting.StatementBudget;
  CheckInterrupt();
  switch (state.Kind()) {
    case TokenValue:
    case TokenFunction:
    case TokenOpen:  // (x) = 5 assigns x: a parenthesised variable is still a variable
      AssignmentOrCall(state);
      return;
    case TokenBegin:
      Advance(state);
      Block(state);
      return;
    case TokenIf:
      Advance(state);
      If(state);
      return;
    case TokenWhile:
      Advance(state);
      While(state);
      return;
    case TokenFor:
      Advance(state);
      For(state);
      return;
    case TokenRepeat:
      Advance(state);
      Repeat(state);
      return;
    case TokenWith:
      Advance(state);
      With(state);
      return;
    case TokenExit:
      Advance(state);
      if (!state.Skip) state.Stop = true;
      return;
    case TokenReturn:
      Advance(state);
      Return(state);
      return;
    case TokenSemicolon:
      Advance(state);
      return;
    case TokenEnd:
      RaiseError(state, "Unexpected end of code.");
      return;
    default:
      RaiseError(state, "Unexpected symbol.");  // until, break and continue too
  }
}

}  // namespace

void SkipStatement(Acode &state) {
  if (state.Stop) return;
  if (state.Kind() == TokenBegin) {
    // The tokens inside are not parsed, so a skipped braced block is never examined.
    Advance(state);
    int level = 1;
    while (level != 0 && state.Kind() != TokenEnd) {
      if (state.Kind() == TokenBegin) ++level;
      if (state.Kind() == TokenEndBlock) --level;
      Advance(state);
    }
    if (level != 0) RaiseError(state, "} missing.");
    return;
  }
  if (state.Skip) {
    RunStatement(state);
    return;
  }
  state.Skip = true;
  RunStatement(state);
  state.Skip = false;
}

void RunCodeTop(Acode &state) {
  if (state.Kind() == TokenBegin) {
    // The code ends after the first block's closing brace; later tokens are not run.
    Advance(state);
    Block(state);
    return;
  }
  while (state.Kind() != TokenEnd && !state.Stop) RunStatement(state);
}

// ---- Expressions ------------------------------------------------------------------------

void RaiseNoSymbolToSkip(Acode &state) {
  RaiseError(state, "Internal Error: No symbol to skip");
}

void Dereference(Acode &state, RValue &value) {
  if (state.Skip) {
    value = RValue();
    return;
  }
  if (!value.IsReference()) return;
  // The running instance's own variable, the most common read, without the owner switch.
  if (value.Owner == OwnerNotGiven && state.Self && !IsBuiltInVariableId(value.VarId) &&
      state.Self->LocalVars.Get(value.VarId, value.Index, value))
    return;
  // The reference's fields go by value, so the element can be read into the same value;
  // a failed read leaves it untouched.
  if (!ReadVariable(state.Self, state.Other, value.Owner, value.VarId, value.Index, value))
    RaiseUnknownVariable(state, value.VarId);
}

namespace {

void Primary(Acode &state, RValue &out);

// After the function token: the parenthesised arguments, each read as soon as it has been
// parsed, then the call.
// Kept out of line: its ten argument slots would otherwise weigh on every primary's frame.
[[gnu::noinline]] void FunctionCall(Acode &state, int32_t number, RValue &out) {
  if (state.Kind() != TokenOpen) {
    RaiseError(state, "( expected.");
    return;
  }
  Advance(state);
  RValue arguments[MaxFunctionArguments];
  int count = 0;
  if (state.Kind() != TokenClose) {
    for (;;) {
      RValue &argument = arguments[count++];
      EvaluateExpression(state, argument);
      if (state.Stop) return;
      if (!state.Skip) {
        Dereference(state, argument);
        if (state.Stop) return;
      }
      if (state.Kind() == TokenClose) break;
      if (count == MaxFunctionArguments) {
        RaiseError(state, "Too many arguments.");
        return;
      }
      if (state.Kind() != TokenComma) {
        RaiseError(state, ") or , expected.");
        return;
      }
      Advance(state);
    }
  }
  Advance(state);
  if (state.Skip) return;
  CallWithArguments(state, number, arguments, count, out);
}

}  // namespace

namespace {

// The value of the value token at the cursor, which it passes. Filled in place: the value's
// text buffer is reused, nothing is allocated.
inline void TakeValue(Acode &state, RValue &out) {
  const RToken &token = state.Current();
  out.Kind = token.ValueKind;
  out.Real = token.ValueKind == ValueReal ? token.Real : 0;
  if (token.ValueKind == ValueString)
    out.Str = state.List->String(token);
  else
    out.Str.clear();
  out.Owner = token.ValueKind == ValueReference ? OwnerNotGiven : 0;
  out.VarId = token.ValueKind == ValueReference ? token.Number : 0;
  out.Index = 0;
  ++state.Cursor;  // a value token is never the end token
}

void Primary(Acode &state, RValue &out) {
  const RToken &token = state.Current();
  switch (token.Kind) {
    case TokenValue:
      TakeValue(state, out);
      if (out.IsReference() && state.Kind() == TokenOpenBracket) {
        Advance(state);
        RValue index;
        EvaluateExpression(state, index);
        if (state.Stop) return;
        if (state.Kind() != TokenCloseBracket) {
          RaiseError(state, "] expected.");
          return;
        }
        Advance(state);
        if (state.Skip) return;
        Dereference(state, index);
        if (state.Stop) return;
        if (!index.IsReal()) {
          RaiseError(state, "wrong type of array index");
          return;
        }
        out.Index = RealToInt(index.Real);
      }
      return;
    case TokenFunction:
      if (token.Number == -1) {
        RaiseError(state, "Internal Error: Unknown function.");
        return;
      }
      Advance(state);
      FunctionCall(state, token.Number, out);
      return;
    case TokenOpen:
      Advance(state);
      EvaluateExpression(state, out);  // not read: a parenthesised variable stays a variable
      if (state.Stop) return;
      if (state.Kind() != TokenClose) {
        RaiseError(state, ") expected.");
        return;
      }
      Advance(state);
      return;
    case TokenNot:
    case TokenPlus:
    case TokenMinus: {
      int32_t op = token.Kind;
      if (!EnterCodeLevel(state)) return;
      Advance(state);
      Primary(state, out);  // a primary only: -a.b is (-a).b
      LeaveCodeLevel();
      if (state.Stop || state.Skip) return;
      Dereference(state, out);
      if (state.Stop) return;
      ApplyUnary(state, op, out);
      return;
    }
    default:
      out = RValue();
      RaiseError(state, "Unexpected symbol");
  }
}

// Both operands of a binary operator, read once the right one has been parsed: the left
// operand is read after the right one, so a script called on the right can change it.
bool ReadOperands(Acode &state, RValue &left, RValue &right) {
  Dereference(state, left);
  if (state.Stop) return false;
  Dereference(state, right);
  return !state.Stop;
}

// A level of operators grouped from the left: operands of the next tighter level, and for
// each operator the result becomes the next left operand. In skip mode nothing is computed.
template <void (*Operand)(Acode &, RValue &), bool (*IsOperator)(int32_t),
          bool (*Apply)(Acode &, int32_t, RValue &, const RValue &)>
void LeftToRight(Acode &state, RValue &out) {
  Operand(state, out);
  if (state.Stop) return;
  for (;;) {
    int32_t op = state.Kind();
    if (!IsOperator(op)) return;
    Advance(state);
    RValue right;
    Operand(state, right);
    if (state.Stop) return;
    if (state.Skip) continue;
    if (!ReadOperands(state, out, right) || !Apply(state, op, out, right)) return;
  }
}

bool IsMultiplicative(int32_t kind) {
  return kind == TokenTimes || kind == TokenDivide || kind == TokenDiv || kind == TokenMod;
}

}  // namespace

namespace {

bool IsAdditive(int32_t kind) {
  return kind == TokenPlus || kind == TokenMinus;
}

}  // namespace

namespace {

void Multiplicative(Acode &state, RValue &out) {
  LeftToRight<EvaluateDotted, IsMultiplicative, ApplyMultiplicative>(state, out);
}

void Additive(Acode &state, RValue &out) {
  LeftToRight<Multiplicative, IsAdditive, ApplyAdditive>(state, out);
}

bool IsComparison(int32_t kind) {
  return kind == TokenAssign || (kind >= TokenLess && kind <= TokenGreater);
}

// An operand of a comparison that is one value token, with no index, "." or tighter operator
// after it, is that token's value: the levels between would only pass it through.
void ComparisonOperand(Acode &state, RValue &out) {
  if (state.Kind() == TokenValue) {
    int32_t next = state.Tokens[state.Cursor + 1].Kind;
    if (next != TokenOpenBracket && next != TokenDot && !IsAdditive(next) &&
        !IsMultiplicative(next)) {
      TakeValue(state, out);
      return;
    }
  }
  Additive(state, out);
}

// At most one comparison: a second comparison operator ends the expression.
void Comparison(Acode &state, RValue &out) {
  ComparisonOperand(state, out);
  if (state.Stop) return;
  int32_t op = state.Kind();
  if (!IsComparison(op)) return;
  Advance(state);
  RValue right;
  ComparisonOperand(state, right);
  if (state.Stop || state.Skip) return;
  if (!ReadOperands(state, out, right)) return;
  ApplyComparison(state, op, out, right);
}

}  // namespace

void EvaluateDotted(Acode &state, RValue &out) {
  Primary(state, out);
  if (state.Stop) return;
  while (state.Kind() == TokenDot) {
    Advance(state);
    RValue right;
    Primary(state, right);
    if (state.Stop) return;
    if (state.Skip) continue;
    Dereference(state, out);  // the left side only: the right one names the variable
    if (state.Stop) return;
    if (!out.IsReal() || !right.IsReference()) {
      RaiseError(state, "Wrong type of arguments.");
      return;
    }
    int32_t owner = RealToInt(out.Real);
    out = std::move(right);
    out.Owner = owner;
  }
}

namespace {

bool IsLogical(int32_t kind) {
  return kind == TokenAnd || kind == TokenOr;
}

}  // namespace

// `and` and `or` share one level, grouped from the left.
void EvaluateExpression(Acode &state, RValue &out) {
  if (!EnterCodeLevel(state)) return;
  LeftToRight<Comparison, IsLogical, ApplyLogical>(state, out);
  LeaveCodeLevel();
}

// ---- The engine -------------------------------------------------------------------------

namespace {

// A run of a piece of code (a script a walked call runs, say) counts its own levels.
struct FreshLevels {
  int Saved = std::exchange(codeDepth, 0);
  ~FreshLevels() { codeDepth = Saved; }
};

void Run(Acode &state) {
  FreshLevels levels;
  RunCodeTop(state);
}

void EvaluateAndRead(Acode &state, RValue &value) {
  FreshLevels levels;
  EvaluateExpression(state, value);
  if (!state.Stop) Dereference(state, value);
}

const CodeOracle walker{Run, EvaluateAndRead};

}  // namespace

void UseEngine(CodeEngine engine) {
  ScriptState().Oracle = engine == CodeEngine::Walker ? &walker : nullptr;
}
