// Expressions: one pass of recursive descent over the token list, evaluating as it parses.
#include <algorithm>
#include <cmath>

#include "Support_Math.h"
#include "script/Code_Code.h"
#include "script/Code_Execute.h"
#include "script/Code_Variable.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

LastErrorRecord &LastError() {
  return ScriptState().LastError;
}

// Only carriage returns end lines, so in text with CR LF line ends a line other than the
// first starts with its line feed.
void SetErrorPosition(LastErrorRecord &record, const std::string &text, int32_t position) {
  size_t a = std::min(size_t(std::max(position, 0)), text.size());
  size_t lineStart = 0;
  int32_t line = 1;
  for (size_t i = 0; i < a; ++i) {
    if (text[i] == '\r') {
      ++line;
      lineStart = i + 1;
    }
  }
  size_t lineEnd = text.find('\r', lineStart);
  if (lineEnd == std::string::npos) lineEnd = text.size();
  record.Line = line;
  record.Column = int32_t(a - lineStart);
  record.LineText = text.substr(lineStart, lineEnd - lineStart);
}

void RaiseError(Acode &state, const std::string &message) {
  if (state.Stop) return;
  state.Stop = true;
  LastErrorRecord &record = state.Script->LastError;
  record.Flag = true;
  record.Message = message;
  SetErrorPosition(record, *state.Text, state.Current().Position);
}

void RaiseError(Acode &state, const char *message) {
  if (!state.Stop) RaiseError(state, std::string(message));
}

void RaiseNoSymbolToSkip(Acode &state) {
  RaiseError(state, "Internal Error: No symbol to skip");
}

// ---- Variables --------------------------------------------------------------------------

namespace {

// The first instance, not destroyed, of an object (0 and up) or of the room (all).
CScriptInstance *FirstLiveInstance(int32_t owner) {
  IScriptHost *host = ScriptState().Host;
  CScriptInstance *first = nullptr;
  if (host)
    host->VisitInstances(owner, [&first](CScriptInstance &instance) {
      first = &instance;
      return false;
    });
  return first;
}

// The value is taken: a written string is not copied once more.
bool WriteOne(CScriptInstance *instance, int32_t id, int32_t index, RValue value) {
  if (!instance) return false;
  if (IsBuiltInVariableId(id)) return SetBuiltInVariable(instance, id, index, value);
  instance->LocalVars.Set(id, index, std::move(value));
  return true;
}

}  // namespace

bool ReadVariable(CScriptInstance *self, CScriptInstance *other, int32_t owner, int32_t id,
                  int32_t index, RValue &out) {
  CScriptInstance *instance = nullptr;
  switch (owner) {
    case OwnerSelf:
    case OwnerNotGiven:
      instance = self;
      break;
    case OwnerOther:
      instance = other;
      break;
    case OwnerAll:
      instance = FirstLiveInstance(OwnerAll);
      if (!instance) return false;
      break;
    case OwnerGlobal:
      // global. always means the global list, also for the names of built-in variables.
      return GlobalVariables().Get(id, index, out);
    default:
      if (owner >= FirstInstanceId) {
        IScriptHost *host = ScriptState().Host;
        instance = host ? host->FindInstance(owner) : nullptr;
        if (!instance || instance->Destroyed) return false;
      } else if (owner >= 0) {
        instance = FirstLiveInstance(owner);
        if (!instance) return false;
      } else {
        return false;  // noone and unknown negative owners
      }
  }
  if (IsBuiltInVariableId(id)) return GetBuiltInVariable(instance, id, index, out);
  return instance && instance->LocalVars.Get(id, index, out);
}

bool WriteVariable(CScriptInstance *self, CScriptInstance *other, int32_t owner, int32_t id,
                   int32_t index, RValue value) {
  switch (owner) {
    case OwnerSelf:
    case OwnerNotGiven:
      return WriteOne(self, id, index, std::move(value));
    case OwnerOther:
      return WriteOne(other, id, index, std::move(value));
    case OwnerGlobal:
      GlobalVariables().Set(id, index, std::move(value));
      return true;
    default:
      break;
  }
  IScriptHost *host = ScriptState().Host;
  if (owner >= FirstInstanceId) {
    CScriptInstance *instance = host ? host->FindInstance(owner) : nullptr;
    if (!instance || instance->Destroyed) return true;
    return WriteOne(instance, id, index, std::move(value));
  }
  // noone, and other negative owners, write nothing
  if (owner < 0 && owner != OwnerAll) return true;
  bool written = true;
  // The count is taken once; an instance destroyed when its turn comes is passed over.
  if (host)
    host->VisitInstances(owner, [&](CScriptInstance &instance) {
      written = WriteOne(&instance, id, index, value);
      return true;
    });
  return written;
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

void RaiseUnknownVariable(Acode &state, int32_t id) {
  RaiseError(state, "Unknown variable or function: " + VariableName(id));
}

// ---- Expressions ------------------------------------------------------------------------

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
  bool builtIn = number < FirstScriptFunction;
  if (state.Skip && !(state.Check && builtIn)) return;
  CallWithArguments(state, number, arguments, count, out);
}

}  // namespace

void RaiseCallsNestedTooDeeply(Acode &state) {
  RaiseError(state, NestingTooDeepMessage);
  ReportError(state.Expression ? ExpressionReport(*state.Text) : CodeReport(), true);
}

void CallWithArguments(Acode &state, int32_t number, const RValue *arguments, int count,
                       RValue &out) {
  if (number < FirstScriptFunction && FunctionArgumentCount(number) != count) {
    RaiseError(state,
               "Function needs " + std::to_string(FunctionArgumentCount(number)) + " arguments");
    return;
  }
  if (state.Skip || state.Stop) return;
  if (CallsNestedTooDeeply(state)) {
    RaiseCallsNestedTooDeeply(state);
    return;
  }
  if (number < FirstScriptFunction) {
    size_t given = 0;
    for (int i = 0; i < count; ++i) given += arguments[i].Str.size();
    CountTextWork(state.Script->Nesting, given);
  }
  RValue result;
  if (!CallFunction(number, state.Self, state.Other, arguments, count, result)) {
    RaiseError(state, "Error executing function.");
    return;
  }
  if (number < FirstScriptFunction) CountTextWork(state.Script->Nesting, result.Str.size());
  out = std::move(result);
}

bool ApplyUnary(Acode &state, int32_t op, RValue &out) {
  if (!out.IsReal()) {
    RaiseError(state, op == TokenNot    ? "Wrong type of argument to not."
                      : op == TokenPlus ? "Wrong type of argument to +."
                                        : "Wrong type of argument to -.");
    return false;
  }
  if (op == TokenNot) out.Real = FlagTrue(out.Real) ? 0 : 1;
  if (op == TokenMinus) out.Real = -out.Real;
  return true;
}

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
      --state.Depth;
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

bool ApplyMultiplicative(Acode &state, int32_t op, RValue &out, const RValue &right) {
  if (!out.IsReal() || !right.IsReal()) {
    RaiseError(state, "Wrong type of arguments.");
    return false;
  }
  double l = out.Real, r = right.Real;
  if (op != TokenTimes && r == 0) {
    RaiseError(state, op == TokenMod ? "Modulo by 0." : "Division by 0.");
    return false;
  }
  switch (op) {
    case TokenTimes:
      out.Real = l * r;
      break;
    case TokenDivide:
      out.Real = l / r;
      break;
    case TokenDiv:
      out.Real = std::trunc(l / r);
      break;
    default:
      out.Real = l - std::trunc(l / r) * r;  // the sign of the left operand
  }
  return true;
}

bool AppendText(Acode &state, CText &text, const CText &more) {
  if (more.size() > MaxTextLength - std::min(text.size(), MaxTextLength)) {
    RaiseError(state, "String too long.");
    return false;
  }
  CountTextWork(state.Script->Nesting, text.size() + more.size());
  if (more.empty()) return true;
  if (text.empty()) {
    text = more;  // shared, not copied
    return true;
  }
  std::string &edited = text.Edit(text.size() + more.size());
  edited += more.str();  // `more` may be `text` itself: its string is still whole here
  return true;
}

namespace {

bool IsAdditive(int32_t kind) {
  return kind == TokenPlus || kind == TokenMinus;
}

}  // namespace

bool ApplyAdditive(Acode &state, int32_t op, RValue &out, const RValue &right) {
  if (out.IsReal() && right.IsReal()) {
    out.Real = op == TokenPlus ? out.Real + right.Real : out.Real - right.Real;
  } else if (op == TokenPlus && out.IsString() && right.IsString()) {
    if (!AppendText(state, out.Str, right.Str)) return false;
  } else {
    RaiseError(state, "Wrong type of arguments.");
    return false;
  }
  return true;
}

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

bool ApplyComparison(Acode &state, int32_t op, RValue &out, const RValue &right) {
  if (out.Kind != right.Kind) {
    RaiseError(state, "Cannot compare arguments.");
    return false;
  }
  double d = out.IsReal() ? out.Real - right.Real : double(out.Str.compare(right.Str));
  out.SetReal(ComparisonHolds(op, d) ? 1 : 0);
  return true;
}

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

// Both operands are always evaluated: there is no short-circuit.
bool ApplyLogical(Acode &state, int32_t op, RValue &out, const RValue &right) {
  if (!out.IsReal() || !right.IsReal()) {
    RaiseError(state, "Wrong type of arguments for logical operator.");
    return false;
  }
  bool l = LogicalTrue(out.Real), r = LogicalTrue(right.Real);
  out.Real = (op == TokenAnd ? l && r : l || r) ? 1 : 0;
  return true;
}

// `and` and `or` share one level, grouped from the left.
void EvaluateExpression(Acode &state, RValue &out) {
  if (!EnterCodeLevel(state)) return;
  LeftToRight<Comparison, IsLogical, ApplyLogical>(state, out);
  --state.Depth;
}
