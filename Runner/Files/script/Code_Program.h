// The compiled form game code runs in: the tree of a piece of code lowered to a flat list
// of steps over a frame of registers, run by one loop. Every statement and every expression
// is taken apart into steps, and a script that a step calls runs in a frame of its own in
// the same loop, so code never recurses on the machine's stack however its calls nest.
// docs/interpreter.md describes it for a newcomer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "script/Code_Execute.h"
#include "script/Code_Tree.h"

// Where a step finds an operand: a register, a value at a fixed place (a constant, an
// argument slot), a plain name read only when the step reads it, or an element a register
// names (owner, id and index of a reference), also read only then, as the walker reads it.
struct ProgramSource {
  enum Kind : uint8_t { Register, Fixed, Name, Located };
  Kind Is = Fixed;
  int32_t Index = 0;                   // the register
  const RValue *Value = nullptr;       // the fixed place
  const VariableNode *Node = nullptr;  // the name
  int32_t *Hint = nullptr;             // where a located element's variable was last found
};

enum class ProgramOp : uint8_t {
  Statement,         // only the checks of a statement (one with no step of its own)
  Skip,              // Statement, skipped as the walker skips it
  Jump,              // to Target
  QuickTest,         // the condition Node decided in place, when its operands allow: to Alternative
                     // when it holds, else Statement (if any) skipped and to Target; otherwise on
  TestInPlace,       // QuickTest of a condition that compares the fixed place Left with the real
                     // Constant by Compare
  JumpUnless,        // Left, read at At; unless it holds to Target
  Copy,              // Left, read at At, into Destination
  Combine,           // Node's operator on Left and Right, read at its At, into Destination
  CombineValues,     // Combine of operands that are no names: nothing to read
  CombineAndReturn,  // Combine into the run's result, as Return of it; the run stops
  CombineValuesAndReturn,
  Unary,        // Node's operator on Left, read at At, into Destination
  Locate,       // Node's element at the index Left, read at At: its place into Destination
  Dot,          // Left, read at At, as the owner of Right's element (Count: Right names one)
  CallBuiltIn,  // Node's function on the ten registers from First (Count given), into Destination
  Call,         // Node's script with Count arguments from register First on; result into
                // Destination, which may be the first argument's
  AssignOwn,    // the assignment Of done in place, when it can; else to Target, its general
                // steps, which come back after it
  AssignOwnElement,  // the same for an element of the running instance's variable
  Assign,            // the assignment Of: Right, read at At, to the element Left names
  CountAndTest,      // the counting step of the for loop Of and its test at once, when it can: to
                     // Alternative when the test holds, else Statement skipped and to Target;
                     // otherwise on
  RepeatBegin,       // Left, read at At, counted into register Destination; Statement skipped
                     // and to Target when the count is not above 0
  RepeatNext,        // to Target while register Destination counts down above 0
  WithBegin,         // Left, read at At: the with record Count begins its instances, each the
                     // self of the steps that follow; to Target when there is none
  WithNext,          // the with record Count's next instance and to Target; when none is left,
                     // self and other put back
  Return,            // Left, read at At, as the run's result; the run stops
  Yield,             // Left, read at At, as the value of an expression; the run ends
  Exit,
  Fault,  // the syntax error Node raised
  End,    // the end of the code
};

struct ProgramStep {
  ProgramOp Op = ProgramOp::Exit;
  // The first step of a statement that begins at Start: the step first makes the checks
  // the walker makes before it runs a statement.
  bool Begins = false;
  int32_t Start = 0;
  int32_t Destination = 0;
  int32_t Scratch = 0;  // room to read an operand in
  int32_t First = 0;
  int32_t Count = 0;
  int32_t Target = 0;
  int32_t Alternative = 0;
  int32_t At = 0;
  int32_t Compare = 0;  // the comparison's operator
  double Constant = 0;
  ProgramSource Left, Right;
  const TreeStatement *Statement = nullptr;  // the statement to skip
  const TreeStatement *Of = nullptr;         // the statement the step does the work of
  const TreeExpression *Node = nullptr;
};

struct CodeProgram {
  std::vector<ProgramStep> Steps;
  int32_t Registers = 0;
  int32_t Withs = 0;  // with statements nested within one another, at most
  // Few registers and no with: a frame made for any earlier run has room for the run.
  bool FitsAnyFrame = false;
};

// The program of a statement tree, or of its expression. The tree must outlive it: steps
// read its nodes.
std::unique_ptr<CodeProgram> LowerStatements(const CodeTree &tree);
std::unique_ptr<CodeProgram> LowerExpression(const CodeTree &tree);
// Runs the program as RunCodeTop runs its code; for an expression's program the value
// goes into the state's result unless the run stopped.
void RunProgram(const CodeProgram &program, Acode &state);
