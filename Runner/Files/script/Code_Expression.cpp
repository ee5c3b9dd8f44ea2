// What both engines share: error records and positions, variable access through an owner,
// calls once their arguments are read, and the rules of the operators.
#include <algorithm>
#include <cmath>

#include "Support_Math.h"
#include "script/Code_Code.h"
#include "script/Code_Execute.h"
#include "script/Code_Variable.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

// Carries out the steps of a run that do not depend on how the code was parsed. Reads and writes
// first turn an owner number into an instance, a group of instances or the global list, then go to
// built-in or local storage. Operators work in place on the left operand, so the caller must hand
// over a value it may overwrite. Failures go through RaiseError, which sets Stop on the run and
// fills the shared LastError record; the functions that return bool mostly leave it to the caller
// to stop on false. Calls are checked for argument count and nesting before they reach
// CallFunction.
LastErrorRecord &LastError() {
  return ScriptState().LastError;
}

// Only carriage returns end lines, so in text with CR LF line ends a line other than the
// first starts with its line feed.
void SetErrorPosition(LastErrorRecord &record, const std::string &text, int32_t position) {
  // The position is clamped to the text, so a negative one points at the start and one past the
  // end points just after the last character.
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

// The first error wins: once Stop is set, later ones leave the record alone. A return or exit
// statement sets Stop too, so nothing raised after one is recorded.
void RaiseError(Acode &state, const std::string &message) {
  if (state.Stop) return;
  state.Stop = true;
  LastErrorRecord &record = state.Script->LastError;
  record.Flag = true;
  record.Message = message;
  SetErrorPosition(record, *state.Text, state.Current().Position);
}

// Tests Stop before building the string, so a run that has already stopped pays for no allocation.
void RaiseError(Acode &state, const char *message) {
  if (!state.Stop) RaiseError(state, std::string(message));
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
      // Returning false ends the visit, so the first live instance is the one kept.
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

// False means there was nothing to read, which the general assignment reports as an unknown
// variable. An object or all as owner reads only its first live instance, whereas WriteVariable
// writes to each one.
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
      // Owner numbers share one range: from FirstInstanceId up they are instance ids, from 0 to
      // just below it object indexes. The higher range must be tested first.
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
  // A built-in is looked up even when self or other is null; a local variable needs an instance.
  if (IsBuiltInVariableId(id)) return GetBuiltInVariable(instance, id, index, out);
  return instance && instance->LocalVars.Get(id, index, out);
}

// A missing target is not a failure here: an absent or destroyed instance, or an object without
// instances, gives true and nothing is written. False comes from a null self or other, or from a
// built-in that refuses the value.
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
      // The value is copied rather than moved, because the next instance in the visit needs it as
      // well.
      written = WriteOne(&instance, id, index, value);
      return true;
    });
  return written;
}

void RaiseUnknownVariable(Acode &state, int32_t id) {
  RaiseError(state, "Unknown variable or function: " + VariableName(id));
}

// Besides stopping the run, this reports at once and as fatal, with the report worded for an
// expression or for a piece of code.
void RaiseCallsNestedTooDeeply(Acode &state) {
  RaiseError(state, NestingTooDeepMessage);
  ReportError(state.Expression ? ExpressionReport(*state.Text) : CodeReport(), true);
}

std::string WrongArgumentCount(int32_t number) {
  return "Function needs " + std::to_string(FunctionArgumentCount(number)) + " arguments";
}

void CallWithArguments(Acode &state, int32_t number, const RValue *arguments, int count,
                       RValue &out) {
  // The count is checked before Skip is looked at, so a wrong count is an error even in code that
  // is passed over. Script functions take whatever count they are given.
  if (number < FirstScriptFunction && FunctionArgumentCount(number) != count) {
    RaiseError(state, WrongArgumentCount(number));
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
  // The result is kept apart because out may be one of the arguments; out also stays unchanged
  // when the call fails.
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
  // Not yields exactly 0 or 1, while unary plus passes the real through unchanged.
  if (op == TokenNot) out.Real = FlagTrue(out.Real) ? 0 : 1;
  if (op == TokenMinus) out.Real = -out.Real;
  return true;
}

bool ApplyMultiplicative(Acode &state, int32_t op, RValue &out, const RValue &right) {
  if (!out.IsReal() || !right.IsReal()) {
    RaiseError(state, "Wrong type of arguments.");
    return false;
  }
  double l = out.Real, r = right.Real;
  // One test covers division, div and mod. Only an exact zero is refused, so a tiny divisor goes
  // through.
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
      // Truncation goes toward zero: -7 div 2 is -3, not -4.
      out.Real = std::trunc(l / r);
      break;
    default:
      // For -7 mod 3 the quotient truncates to -2, and -7 - (-2 * 3) gives -1.
      out.Real = l - std::trunc(l / r) * r;  // the sign of the left operand
  }
  return true;
}

bool AppendText(Acode &state, CText &text, const CText &more) {
  // Capping the current length at the limit keeps the unsigned subtraction from wrapping round.
  // With a limit of 10 and 8 characters held, 2 more still fit and 3 are refused before anything
  // changes.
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

// Plus joins two strings or adds two reals, with no conversion between them: a string plus a real
// is an error, as is minus on strings.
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

bool ApplyComparison(Acode &state, int32_t op, RValue &out, const RValue &right) {
  if (out.Kind != right.Kind) {
    RaiseError(state, "Cannot compare arguments.");
    return false;
  }
  // The difference must be taken before SetReal overwrites the left operand. Its sign carries the
  // order: 3 against 5 gives -2, and equal strings give 0.
  double d = out.IsReal() ? out.Real - right.Real : double(out.Str.compare(right.Str));
  out.SetReal(ComparisonHolds(op, d) ? 1 : 0);
  return true;
}

// Both operands are always evaluated: there is no short-circuit.
bool ApplyLogical(Acode &state, int32_t op, RValue &out, const RValue &right) {
  if (!out.IsReal() || !right.IsReal()) {
    RaiseError(state, "Wrong type of arguments for logical operator.");
    return false;
  }
  // Operands are judged by LogicalTrue, while the not operator uses FlagTrue, so a change to one
  // does not reach the other.
  bool l = LogicalTrue(out.Real), r = LogicalTrue(right.Real);
  out.Real = (op == TokenAnd ? l && r : l || r) ? 1 : 0;
  return true;
}

