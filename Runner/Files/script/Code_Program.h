// The statements of a tree lowered to a flat list of steps over a frame of registers, so
// that conditions, returns, operators and script calls run in one loop instead of through a
// virtual call per node and a value handed up per level. Whatever the list does not take
// apart is run by the tree's own node in its place, so the program does exactly what the
// tree does, and the tree exactly what the walker does.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "script/Code_Execute.h"
#include "script/Code_Tree.h"

// Where a step finds an operand: a register, a value at a fixed place (a constant, an
// argument slot), or a plain name read only when the step reads it, as the tree reads it.
struct ProgramSource {
  enum Kind : uint8_t { Register, Fixed, Name };
  Kind Is = Fixed;
  int32_t Index = 0;                   // the register
  const RValue *Value = nullptr;       // the fixed place
  const VariableNode *Node = nullptr;  // the name
};

enum class ProgramOp : uint8_t {
  Statement,         // only the checks of a statement (one with no step of its own)
  Run,               // Statement, run by the tree
  Skip,              // Statement, skipped as the tree skips it
  Jump,              // to Target
  Test,              // the condition Node, tested as the tree tests it at At; unless it holds,
                     // Statement (the branch it leaves, if any) skipped, then to Target
  TestInPlace,       // Test, of a condition that compares the fixed place Left with the real
                     // Constant by Compare: decided in place while Left holds a real
  JumpUnless,        // Left, read at At; to Target unless it holds
  Evaluate,          // Node, read at At as the tree reads it, into Destination
  Copy,              // Left, read at At, into Destination
  Combine,           // Binary's operator on Left and Right, read at its At, into Destination
  CombineValues,     // Combine of operands that are no names: nothing to read
  CombineAndReturn,  // Combine into the run's result, as Return of it; the run stops
  CombineValuesAndReturn,
  Call,    // Call's script, Count arguments from register First on; result into Destination,
           // which may be the first argument's
  Return,  // Left, read at At, as the run's result; the run stops
  Exit,
  End,  // the end of the code
};

struct ProgramStep {
  ProgramOp Op = ProgramOp::Exit;
  // The first step of a statement that begins at Start: the step first makes the checks
  // the tree makes before it runs a statement.
  bool Begins = false;
  int32_t Start = 0;
  int32_t Destination = 0;
  int32_t Scratch = 0;  // room to read the right operand of a Combine in
  int32_t First = 0;
  int32_t Count = 0;
  int32_t Target = 0;
  int32_t At = 0;
  int32_t Compare = 0;  // the comparison's operator
  double Constant = 0;
  ProgramSource Left, Right;
  const TreeStatement *Statement = nullptr;
  const TreeExpression *Node = nullptr;
};

struct CodeProgram {
  std::vector<ProgramStep> Steps;
  int32_t Registers = 0;
  // For code of which the program takes nothing apart (assignments and loops, the commonest
  // code of events): its statements, run one after another as the tree runs them, without
  // the loop of steps and its frame.
  std::vector<const TreeStatement *> TreeStatements;
};

// The program of a statement tree. The tree must outlive it: steps run its nodes.
std::unique_ptr<CodeProgram> LowerStatements(const CodeTree &tree);
// The program's steps, and its tree's statements, run (RunProgram chooses).
void RunSteps(const CodeProgram &program, Acode &state);
void RunTreeStatements(const CodeProgram &program, Acode &state);
// Runs the program as RunCodeTop runs its code. Inline: every script call passes here.
inline void RunProgram(const CodeProgram &program, Acode &state) {
  if (program.TreeStatements.empty())
    RunSteps(program, state);
  else
    RunTreeStatements(program, state);
}
