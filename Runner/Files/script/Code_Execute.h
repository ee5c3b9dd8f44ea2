#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "script/Code_Host.h"
#include "script/Code_State.h"
#include "script/Code_Token.h"
#include "script/Code_Value.h"
#include "script/Function_Registry.h"

struct CodeProgram;

// The last error of the language state code runs in.
LastErrorRecord &LastError();

// The state of one run of one piece of code. Errors do not unwind: raising one sets `stop`
// at the token the cursor stands on, which gives the error's position. The program of steps
// sets the cursor to each error's token; the walker (the oracle the tests compare it with,
// tests/oracle) moves it along the tokens as it parses.
struct Acode {
  const RToken *Tokens = nullptr;  // the list's tokens, the one beyond the end included
  const CTokenList *List = nullptr;
  const std::string *Text = nullptr;
  int32_t Count = 0;   // tokens up to and including the end token
  int32_t Cursor = 0;  // never beyond Count
  bool Stop = false;   // set by an error, exit and return
  bool Skip = false;   // the walker parses without executing
  bool Expression = false;  // the run evaluates an expression (for the report's form)
  CScriptInstance *Self = nullptr;
  CScriptInstance *Other = nullptr;
  ScriptStateRecord *Script;  // the language state the run changes
  // Where a return puts its value: the room of whoever runs the code, which reads it only
  // after the run.
  RValue &Result;

  Acode(const CTokenList &list, const std::string &text, CScriptInstance *self,
        CScriptInstance *other, RValue &result)
      : Tokens(list.Data()),
        List(&list),
        Text(&text),
        Count(list.Count()),
        Self(self),
        Other(other),
        Script(&ScriptState()),
        Result(result) {}

  const RToken &Current() const { return Tokens[Cursor]; }
  int32_t Kind() const { return Tokens[Cursor].Kind; }
};

// Raises an error at the current token: only the first error of a run counts.
void RaiseError(Acode &state, const std::string &message);
// The line, column and line text of a character position of the code, as errors give them.
void SetErrorPosition(LastErrorRecord &record, const std::string &text, int32_t position);
void RaiseError(Acode &state, const char *message);
// Appends `more` to a text the run makes; false, with "String too long." raised, when the
// text would pass MaxTextLength.
bool AppendText(Acode &state, CText &text, const CText &more);
// Variable access through an owner code, with the run's self and other.
bool ReadVariable(CScriptInstance *self, CScriptInstance *other, int32_t owner, int32_t id,
                  int32_t index, RValue &out);
bool WriteVariable(CScriptInstance *self, CScriptInstance *other, int32_t owner, int32_t id,
                   int32_t index, RValue value);

// The rules of the operators, shared by both engines: applied to operands already read,
// the result in place of the left one (of the current value for a compound assignment).
// False, with the error raised at the cursor, when the operands do not fit.
// Whether a comparison holds, given the difference of its operands (for texts, the sign of
// their comparison).
inline bool ComparisonHolds(int32_t op, double d) {
  switch (op) {
    case TokenLess:
      return d < 0;
    case TokenLessEqual:
      return d <= 0;
    case TokenNotEqual:
      return d != 0;
    case TokenGreaterEqual:
      return d >= 0;
    case TokenGreater:
      return d > 0;
    default:
      return d == 0;  // = and ==
  }
}
bool ApplyLogical(Acode &state, int32_t op, RValue &out, const RValue &right);
bool ApplyComparison(Acode &state, int32_t op, RValue &out, const RValue &right);
bool ApplyAdditive(Acode &state, int32_t op, RValue &out, const RValue &right);
bool ApplyMultiplicative(Acode &state, int32_t op, RValue &out, const RValue &right);
bool ApplyUnary(Acode &state, int32_t op, RValue &out);
bool ApplyCompound(Acode &state, int32_t op, RValue &current, const RValue &value);
// "Unknown variable or function: " NAME at the cursor.
void RaiseUnknownVariable(Acode &state, int32_t id);
// "Function needs N arguments": the error of a call of the built-in function `number` with
// another count of arguments.
std::string WrongArgumentCount(int32_t number);
// A call once its arguments are read, at the cursor after its closing parenthesis: the
// count of a built-in function checked, the nesting limit, the call; `out` gets the result.
void CallWithArguments(Acode &state, int32_t number, const RValue *arguments, int count,
                       RValue &out);
// What a call remembers of the code of the script it calls, good while the code epoch and
// the host are the ones it was looked up with.
struct CalledCode {
  const CCode *Code = nullptr;  // none: the call takes the general way
  // The program the code runs as, when the engine that looked it up runs programs; a call
  // runs it only from a program, which that engine alone runs.
  const CodeProgram *Program = nullptr;
  const CTokenList *Tokens = nullptr;  // what a run of the program reads
  const std::string *Text = nullptr;
  const IScriptHost *Host = nullptr;
  uint64_t Epoch = 0;  // no epoch: the state of the language at start begins the first

  // Also when the host gave no code: the call then takes the general way, which asks it.
  bool Holds(const Acode &state) const {
    return Epoch == CodeEpoch() && Host == state.Script->Host;
  }
};
// Asks the host for the script's code, when it gives it for calls to run themselves, and
// remembers it in `memo`.
void LookUpCalledCode(const Acode &state, int32_t number, CalledCode &memo);
// The code of the script a call names, as remembered. Inline: every script call asks.
inline const CalledCode &CalledScriptCode(const Acode &state, int32_t number, CalledCode &memo) {
  if (!memo.Holds(state)) LookUpCalledCode(state, number, memo);
  return memo;
}
// As CallWithArguments for a script the host gives the code of, run here without the
// host's detour, the arguments (made for this call) moved into the slots; false, nothing
// done, when the call must take the general way (no such code, the nesting limit).
bool CallScriptDirectly(Acode &state, int32_t number, CalledCode &memo, RValue *arguments,
                        int count, RValue &out);
// Reports the last error with the code report, as a run of code as statements does at its
// end when an error was raised in it or in a script it called.
void ReportCodeError();
// Raises the nesting limit's error at the cursor and reports it as fatal: every level of
// the runaway nesting would report again, so the game ends at once instead.
void RaiseCallsNestedTooDeeply(Acode &state);

// Runs `work`, in which memory that runs out, or a text that would grow too long, is an
// error of the game code rather than the end of the process: raised in the run that
// `running` gives when it happens; false then.
template <class Work, class Running>
bool RunGuarded(Work work, Running running) {
  try {
    work();
    return true;
  } catch (const std::bad_alloc &) {
    RaiseError(running(), "Out of memory.");
  } catch (const std::length_error &) {
    RaiseError(running(), "String too long.");
  }
  return false;
}

// Keeps runs from overflowing the machine's stack: code that nests without end (a script
// calling itself, parentheses thousands deep) stops with an error instead.
class NestingScope {
 public:
  // Inline: every script call opens one; only the outermost run has anything to set.
  explicit NestingScope(NestingRecord &nesting) : nesting_(nesting) {
    if (nesting_.Depth++ == 0) BeginOutermost();
  }
  ~NestingScope() {
    if (--nesting_.Depth == 0) EndOutermost();
  }
  NestingScope(const NestingScope &) = delete;
  NestingScope &operator=(const NestingScope &) = delete;

 private:
  void BeginOutermost();
  void EndOutermost();
  NestingRecord &nesting_;
};
// True when a further call (a script, or a function that runs code) would leave too
// little stack; true a little later for deeper parsing within one piece of code.
inline uintptr_t StackHere() {
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}
inline bool CallsNestedTooDeeply(const Acode &state) {
  return state.Script->Nesting.Calls.Outside(StackHere());
}
inline bool CodeNestedTooDeeply(const Acode &state) {
  return state.Script->Nesting.Code.Outside(StackHere());
}
inline constexpr const char *NestingTooDeepMessage =
    "Calls nested too deeply (a script or event that calls itself without end?).";
inline constexpr const char *CodeTooDeepMessage = "Code nested too deeply.";
// How deeply statements, expressions and signs may nest within one piece of code: a
// statement, an expression or a sign that would begin a level deeper raises
// CodeTooDeepMessage where it begins.
inline constexpr int32_t MaxCodeDepth = 500;
