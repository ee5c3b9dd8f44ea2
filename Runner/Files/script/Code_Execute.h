#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "script/Code_Token.h"
#include "script/Code_Value.h"

class CInstance;

// The last error raised by any run, shared by all runs (nested ones included): a run
// clears the flag when it starts and reports the record when the flag is set at its end.
struct LastErrorRecord {
  bool Flag = false;
  std::string Message;
  int32_t Line = 0;
  int32_t Column = 0;
  std::string LineText;
};
LastErrorRecord &LastError();

// The state of one run of one piece of code. The interpreter walks the token list with a
// cursor, parsing and executing in one pass. Errors do not unwind: raising one sets `stop`,
// and every level returns as soon as it sees it.
struct Acode {
  const RToken *Tokens = nullptr;  // the list's tokens, the one beyond the end included
  const CTokenList *List = nullptr;
  const std::string *Text = nullptr;
  int32_t Count = 0;   // tokens up to and including the end token
  int32_t Cursor = 0;  // never beyond Count
  bool Stop = false;   // set by an error, exit and return
  bool Skip = false;   // parse without executing
  // A syntax check: like skip mode, but a skipped braced block is parsed rather than
  // stepped over by counting braces, and argument counts of built-in calls are checked.
  bool Check = false;
  bool Expression = false;  // the run evaluates an expression (for the report's form)
  CInstance *Self = nullptr;
  CInstance *Other = nullptr;
  RValue Result;

  Acode(const CTokenList &list, const std::string &text, CInstance *self, CInstance *other)
      : Tokens(list.Data()),
        List(&list),
        Text(&text),
        Count(list.Count()),
        Self(self),
        Other(other) {}

  const RToken &Current() const { return Tokens[Cursor]; }
  int32_t Kind() const { return Tokens[Cursor].Kind; }
};

// Raises an error at the current token: only the first error of a run counts.
void RaiseError(Acode &state, const std::string &message);
void RaiseError(Acode &state, const char *message);
// Moves the cursor one token on ("Internal Error: No symbol to skip" beyond the end).
void RaiseNoSymbolToSkip(Acode &state);
inline void Advance(Acode &state) {
  if (state.Cursor >= state.Count)
    RaiseNoSymbolToSkip(state);
  else
    ++state.Cursor;
}

// One expression at the cursor (the loosest level); may give a variable reference.
void EvaluateExpression(Acode &state, RValue &out);
// A primary with its "." chain: the target of an assignment or a call statement.
void EvaluateDotted(Acode &state, RValue &out);
// Reads a reference in place ("Unknown variable or function: " NAME when it cannot be
// read); other values stay as they are. In skip mode the value becomes the real 0.
void Dereference(Acode &state, RValue &value);

// Variable access through an owner code, with the run's self and other.
bool ReadVariable(CInstance *self, CInstance *other, int32_t owner, int32_t id, int32_t index,
                  RValue &out);
bool WriteVariable(CInstance *self, CInstance *other, int32_t owner, int32_t id, int32_t index,
                   const RValue &value);

void RunStatement(Acode &state);
void SkipStatement(Acode &state);
// The top level of a piece of code.
void RunCodeTop(Acode &state);

// Keeps runs from overflowing the machine's stack: code that nests without end (a script
// calling itself, parentheses thousands deep) stops with an error instead.
class NestingScope {
 public:
  NestingScope();
  ~NestingScope();
  NestingScope(const NestingScope &) = delete;
  NestingScope &operator=(const NestingScope &) = delete;
};
// True when a further call (a script, or a function that runs code) would leave too
// little stack; true a little later for deeper parsing within one piece of code.
namespace nesting {
extern uintptr_t StackBase;
extern size_t CallBudget, ParseBudget;
inline size_t StackUsed() {
  uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return StackBase > here ? StackBase - here : here - StackBase;
}
}  // namespace nesting
inline bool CallsNestedTooDeeply() {
  return nesting::StackUsed() > nesting::CallBudget;
}
inline bool CodeNestedTooDeeply() {
  return nesting::StackUsed() > nesting::ParseBudget;
}
inline constexpr const char *NestingTooDeepMessage =
    "Calls nested too deeply (a script or event that calls itself without end?).";
inline constexpr const char *CodeTooDeepMessage = "Code nested too deeply.";
