#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "script/Code_Variable.h"

class IScriptHost;

// The last error raised by any run, shared by all runs (nested ones included): a run
// clears the flag when it starts and reports the record when the flag is set at its end.
struct LastErrorRecord {
  bool Flag = false;
  std::string Message;
  int32_t Line = 0;
  int32_t Column = 0;
  std::string LineText;
};

// User variable names and their ids, 100000 + position.
struct VariableNameTable {
  std::vector<std::string> Names;
  std::unordered_map<std::string, int32_t> Ids;
};

// The stack addresses within a budget of a base, kept as its lowest address and its span so
// that a check costs one subtraction and one comparison.
struct StackWindow {
  uintptr_t Low = 0;
  uintptr_t Span = UINTPTR_MAX;  // everything: outside any run nothing is refused

  static StackWindow Around(uintptr_t base, size_t budget) {
    uintptr_t low = base > budget ? base - budget : 0;
    uintptr_t high = UINTPTR_MAX - base > budget ? base + budget : UINTPTR_MAX;
    return {low, high - low};
  }
  bool Outside(uintptr_t address) const { return address - Low > Span; }
};

// How deep runs may nest on the machine's stack, from where the outermost run began.
struct NestingRecord {
  StackWindow Calls;  // where a further script call may still begin
  StackWindow Code;   // where parsing deeper within one piece of code may still go
  int Depth = 0;  // runs in progress
  // Statements code may still perform; games are never bounded, tools (fuzzers) may be.
  uint64_t StatementBudget = UINT64_MAX;
};

// Long texts are work too: every 4096 bytes that an operation makes, or hands to a built-in
// function, count as a statement, so that a bounded run stays short however long its texts
// grow.
inline void CountTextWork(NestingRecord &nesting, size_t bytes) {
  uint64_t statements = bytes / 4096;
  nesting.StatementBudget -= statements < nesting.StatementBudget ? statements : nesting.StatementBudget;
}

class ArgumentCallScope;

// The script calls in progress, as far as the argument slots go: each call sets aside the
// slots it fills, and code that writes a slot during a call has the innermost call set that
// slot aside first, so that the call's end puts back exactly what changed without copying
// all ten.
struct ArgumentKeepRecord {
  ArgumentCallScope *Innermost = nullptr;
  int Calls = 0;  // calls in progress
};

struct Acode;

// An engine that runs code in place of its program of steps: the one-pass walker, which
// the program reproduces exactly and which tests compare it with. The player has none.
struct CodeOracle {
  void (*Run)(Acode &state);                      // as statements
  void (*Evaluate)(Acode &state, RValue &value);  // as one expression, read
};

// Everything the language changes while code runs, in one record, as an embeddable
// interpreter keeps its state: a fresh record is a fresh language. The tables fixed at
// start-up (functions, built-in variables, constants) are not here: they are read-only
// once registered.
struct ScriptStateRecord {
  ScriptStateRecord();  // begins a new code epoch: another game's scripts may follow
  CVariableList Globals;
  ArgumentArray Arguments;
  ArgumentKeepRecord ArgumentKeep;
  VariableNameTable Names;
  LastErrorRecord LastError;
  NestingRecord Nesting;
  IScriptHost *Host = nullptr;  // the game that runs the code; none: code sees no game
  const CodeOracle *Oracle = nullptr;  // none: code runs as its program
};

namespace script_state {
extern ScriptStateRecord state;
}
// The state of the language the game runs code in; a run takes it when it starts and
// carries it to the end. Inline: the interpreter asks for it on every call.
inline ScriptStateRecord &ScriptState() {
  return script_state::state;
}

namespace script_state {
extern uint64_t codeEpoch;
}
// Changes whenever code that calls may have remembered can have gone away or been replaced:
// a piece of code is destroyed, or a fresh language begins (with another game's scripts).
inline uint64_t CodeEpoch() {
  return script_state::codeEpoch;
}
inline void BeginCodeEpoch() {
  ++script_state::codeEpoch;
}

// A request from outside the language (a tool's watchdog thread) to end code that runs on
// and on. Kept apart from the state record: another thread sets it, and a fresh language
// must not clear it. Code checks it with every statement and long loops of the game with
// every round; the handler, set by whoever requests, ends the process and does not return.
struct InterruptRecord {
  std::atomic<bool> Requested{false};
  void (*Handler)() = nullptr;
};
namespace script_state {
extern InterruptRecord interrupt;
}
// Inline: code asks with every statement.
inline InterruptRecord &ScriptInterrupt() {
  return script_state::interrupt;
}
// Hands over to the handler when an interrupt was requested.
inline void CheckInterrupt() {
  InterruptRecord &interrupt = ScriptInterrupt();
  if (interrupt.Requested.load(std::memory_order_relaxed) && interrupt.Handler)
    interrupt.Handler();
}

// Shortcuts into the current state.
// A user variable name's id, added to the name table when new.
int32_t InternVariableName(std::string_view name);
// The name of a user variable id; the empty text for any other id.
const std::string &VariableName(int32_t id);

// The ten argument slots argument0..argument9 through which a script gets its arguments.
ArgumentArray &ArgumentSlots();
// A slot about to be written by code (0..9): within a script call, the first write sets the
// caller's value aside.
RValue &ArgumentSlotToWrite(int index);

// One script call's use of the argument slots: fills the first `count` from the arguments
// and, at its end, gives every slot back the value it had before the call. What it sets
// aside lives in the call's own frame, so a call allocates nothing for it.
class ArgumentCallScope {
 public:
  ArgumentCallScope(const RValue *arguments, int count);
  // As above, the arguments moved into the slots: the caller made them for this call.
  enum TakingArguments { Taking };
  ArgumentCallScope(TakingArguments, RValue *arguments, int count);
  ~ArgumentCallScope();
  ArgumentCallScope(const ArgumentCallScope &) = delete;
  ArgumentCallScope &operator=(const ArgumentCallScope &) = delete;

  // Sets the slot's value aside unless this call already has.
  void Keep(int index, const RValue &slot) {
    if (kept_ & (1u << index)) return;
    kept_ |= 1u << index;
    new (Saved(index)) RValue(slot);
  }

 private:
  RValue *Saved(int index) {
    return std::launder(reinterpret_cast<RValue *>(saved_ + size_t(index) * sizeof(RValue)));
  }

  template <class Fill>
  void Begin(int count, Fill fill);

  ArgumentCallScope *outer_;
  uint32_t kept_ = 0;  // one bit per slot set aside
  alignas(RValue) unsigned char saved_[sizeof(RValue) * ArgumentCount];
};
// Inline: a script call is made of little else.
template <class Fill>
inline void ArgumentCallScope::Begin(int count, Fill fill) {
  ScriptStateRecord &state = ScriptState();
  ArgumentKeepRecord &keep = state.ArgumentKeep;
  outer_ = keep.Innermost;
  keep.Innermost = this;
  ++keep.Calls;
  int filled = count < ArgumentCount ? count : ArgumentCount;
  if (filled <= 0) return;
  kept_ = (1u << filled) - 1;
  RValue *values = state.Arguments.data();
  for (int i = 0; i < filled; ++i) {
    new (Saved(i)) RValue(std::move(values[i]));
    fill(values[i], i);  // into a slot left empty by the move
  }
}

inline ArgumentCallScope::ArgumentCallScope(const RValue *arguments, int count) {
  Begin(count, [arguments](RValue &slot, int i) { slot = arguments[i]; });
}

inline ArgumentCallScope::ArgumentCallScope(TakingArguments, RValue *arguments, int count) {
  Begin(count, [arguments](RValue &slot, int i) {
    slot.~RValue();
    new (&slot) RValue(std::move(arguments[i]));
  });
}

inline ArgumentCallScope::~ArgumentCallScope() {
  ScriptStateRecord &state = ScriptState();
  ArgumentKeepRecord &keep = state.ArgumentKeep;
  RValue *values = state.Arguments.data();
  // Calls at 0: the language state was started afresh during the call, and its slots are
  // not this call's to put back.
  bool restore = keep.Calls > 0;
  for (uint32_t kept = kept_; kept; kept &= kept - 1) {
    int i = __builtin_ctz(kept);
    RValue *saved = Saved(i);
    if (restore) {
      values[i].~RValue();
      new (&values[i]) RValue(std::move(*saved));
    }
    saved->~RValue();
  }
  if (!restore) return;
  keep.Innermost = outer_;
  --keep.Calls;
}

// The global variable list.
CVariableList &GlobalVariables();
