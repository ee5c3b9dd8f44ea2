// The one-pass walker: parses the tokens of game code and executes them at once, with a
// cursor. The player does not run it: game code runs as its program of steps
// (Runner/Files/script/Code_Program), which reproduces the walker exactly. It stays as the
// oracle that the engine tests and the differential fuzz target compare the program with.
#pragma once

#include <cstdint>

#include "script/Code_Execute.h"
#include "script/Code_Value.h"
#include "script/Code_Host.h"

// Moves the cursor one token on ("Internal Error: No symbol to skip" beyond the end).
void RaiseNoSymbolToSkip(Acode &state);
inline void Advance(Acode &state) {
  if (state.Cursor >= state.Count)
    RaiseNoSymbolToSkip(state);
  else
    ++state.Cursor;
}

// Whether a further level of code (MaxCodeDepth) may begin within the piece of code being
// walked; counts it when it may. LeaveCodeLevel ends it.
bool EnterCodeLevel(Acode &state);
void LeaveCodeLevel();

// One expression at the cursor (the loosest level); may give a variable reference.
void EvaluateExpression(Acode &state, RValue &out);
// A primary with its "." chain: the target of an assignment or a call statement.
void EvaluateDotted(Acode &state, RValue &out);
// Reads a reference in place ("Unknown variable or function: " NAME when it cannot be
// read); other values stay as they are. In skip mode the value becomes the real 0.
void Dereference(Acode &state, RValue &value);

// The instances a with statement's target means: `body` runs for each with it as self and
// the former self as other, which are put back afterwards.
void VisitWithTarget(Acode &state, int32_t target, FunctionRef<void()> body);

void RunStatement(Acode &state);
void SkipStatement(Acode &state);
// The top level of a piece of code.
void RunCodeTop(Acode &state);

// Which engine runs game code from now on: its program of steps, or the walker.
enum class CodeEngine { Program, Walker };
void UseEngine(CodeEngine engine);
