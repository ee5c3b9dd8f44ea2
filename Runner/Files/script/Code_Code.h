#pragma once

#include <memory>
#include <optional>
#include <string>

#include "script/Code_State.h"
#include "script/Code_Token.h"
#include "script/Code_Value.h"

class CScriptInstance;
struct CodeProgram;
struct CodeTree;

// A compiled piece of game code: a script, a code action, an action argument or a watch
// expression. Code that is a single constant is not run at all: it only gives its value.
// Other code runs as a program of steps (Code_Program), lowered the first time it runs as
// statements or as an expression (unless the language state gives an oracle to run it
// instead); code with a syntax error too, up to the error.
class CCode {
 public:
  CCode();
  ~CCode();
  bool Constant = false;
  std::string Text;
  RValue Value;                        // the constant's value
  std::unique_ptr<CTokenList> Tokens;  // none for empty code

  // Tokenizes the text, resolving every name; never fails and reports nothing.
  static std::unique_ptr<CCode> Compile(const std::string &text);

  // Runs the code as statements and gives the value of its return (the real 0 without
  // one); an error is reported with the code report.
  RValue Run(CScriptInstance *self, CScriptInstance *other) const;
  // As Run, the value given in `result`, which the run does not read.
  void RunInto(CScriptInstance *self, CScriptInstance *other, RValue &result) const;
  // Evaluates the code as one expression, read if it is a variable; tokens after it are
  // ignored. An error is reported with the expression report.
  RValue Evaluate(CScriptInstance *self, CScriptInstance *other) const;
  // As Evaluate with no self and no other, for watch expressions: an error makes the value
  // the string "ERROR" and is not reported.
  RValue EvaluateQuietly() const;
  // As Evaluate, but an error is left in the last-error record for the caller.
  RValue EvaluateUnreported(CScriptInstance *self, CScriptInstance *other) const;

  // The program lowered from the statement tree, built the first time; null when the
  // language state's oracle runs code. Not for constant code. Inline: asked for by every
  // script call.
  const CodeProgram *StatementProgram() const {
    if (ScriptState().Oracle) return nullptr;
    return statementTreeBuilt_ ? statementProgram_.get() : BuildStatementProgram();
  }

 private:
  [[gnu::noinline]] const CodeProgram *BuildStatementProgram() const;
  const CodeProgram *ExpressionProgram() const;

  // The programs read their trees' nodes: the trees live as long.
  mutable std::unique_ptr<CodeTree> statementTree_, expressionTree_;
  mutable std::unique_ptr<CodeProgram> statementProgram_, expressionProgram_;
  mutable bool statementTreeBuilt_ = false, expressionTreeBuilt_ = false;
};

// Runs a script's code with the arguments in the argument slots, which get their former
// values back at its end.
RValue RunScriptCode(const CCode &code, CScriptInstance *self, CScriptInstance *other,
                     const RValue *arguments, int count);

// "in code at line L:" CR "   " LINE CR CR "at position C: " MESSAGE, from the last error.
std::string CodeReport();
// "in expression:" TEXT CR "at position C: " MESSAGE, from the last error.
std::string ExpressionReport(const std::string &text);

// Hands an error in game code to the host, which shows it to the player (who aborts the
// game or ignores the error); without a host nothing happens.
void ReportError(const std::string &message, bool fatal);

// A syntax error found by CheckCode.
struct SyntaxError {
  int32_t Line = 0;
  int32_t Column = 0;
  std::string LineText;
  std::string Message;
};
// Parses the code completely without running anything (braced blocks included) and gives
// its first syntax error, or the first call of a built-in function with the wrong count of
// arguments, if any; as statements, or as one expression.
std::optional<SyntaxError> CheckCode(const CCode &code, bool expression);
