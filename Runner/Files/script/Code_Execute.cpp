// Statements: executed straight from the token list. Code that is not to run is parsed in
// skip mode, or, when it is a braced block, stepped over by counting braces.
#include "script/Code_Execute.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>

#include "Support_Math.h"

// `current` keeps its value on an error.
bool ApplyCompound(Acode &state, int32_t op, RValue &current, const RValue &value) {
  bool reals = current.IsReal() && value.IsReal();
  if (op == TokenAddAssign && current.IsString() && value.IsString()) {
    if (!AppendText(state, current.Str, value.Str)) return false;
  } else if (!reals) {
    RaiseError(state, "Wrong type of arguments.");
    return false;
  } else if (op == TokenAddAssign) {
    current.Real += value.Real;
  } else if (op == TokenSubtractAssign) {
    current.Real -= value.Real;
  } else if (op == TokenMultiplyAssign) {
    current.Real *= value.Real;
  } else {
    if (value.Real == 0) {
      RaiseError(state, "Division by 0.");
      return false;
    }
    current.Real /= value.Real;
  }
  return true;
}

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
  --state.Depth;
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
  if (state.Kind() == TokenBegin && !state.Check) {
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

// ---- Nesting ----------------------------------------------------------------------------

namespace {

size_t callBudget = 0, parseBudget = 0;

// Most of the stack the system gives the thread, leaving room for whatever runs around
// the interpreter (the toolkit, dialogs, the frames outside the run).
void ChooseBudgets() {
  size_t limit = 8u << 20;
  rlimit stack{};
  if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY)
    limit = std::min(size_t(stack.rlim_cur), limit);
  callBudget = limit / 2;
  parseBudget = callBudget + limit / 8;
}

}  // namespace

void NestingScope::BeginOutermost() {
  if (!callBudget) ChooseBudgets();
  uintptr_t base = StackHere();
  nesting_.Calls = StackWindow::Around(base, callBudget);
  nesting_.Code = StackWindow::Around(base, parseBudget);
}

void NestingScope::EndOutermost() {
  nesting_.Calls = nesting_.Code = StackWindow();
}
