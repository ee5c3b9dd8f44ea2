/*
 * Turns code text into a CCode and runs it. Compile tokenizes the text and picks out constants; a
 * run or an evaluation gets the lowered program, or the oracle when one is set, and executes it
 * under a guard with a fresh Acode. Errors go into the shared last-error record, which is cleared
 * at the start of a run, so it has to be read before other code runs.
 */
#include "script/Code_Code.h"

#include "script/Code_Compile.h"
#include "script/Code_Execute.h"
#include "script/Code_Host.h"
#include "script/Code_Program.h"
#include "script/Code_State.h"
#include "script/Function_Registry.h"

CCode::CCode() = default;
CCode::~CCode() {
  BeginCodeEpoch();  // calls that remembered this code must look it up again
}

// Dereferences Tokens, which empty code does not have, so constants must be answered before this
// is reached.
const CodeProgram *CCode::BuildStatementProgram() const {
  statementTree_ = BuildStatementTree(*Tokens, Text);
  statementTreeBuilt_ = true;
  if (statementTree_) statementProgram_ = LowerStatements(*statementTree_);
  return statementProgram_.get();
}

const CodeProgram *CCode::ExpressionProgram() const {
  // Tested before the cache, so setting an oracle takes effect even for code that already has a
  // program.
  if (ScriptState().Oracle) return nullptr;
  if (!expressionTreeBuilt_) {
    expressionTree_ = BuildExpressionTree(*Tokens, Text);
    expressionTreeBuilt_ = true;
    if (expressionTree_) expressionProgram_ = LowerExpression(*expressionTree_);
  }
  return expressionProgram_.get();
}

std::unique_ptr<CCode> CCode::Compile(const std::string &text) {
  auto code = std::make_unique<CCode>();
  code->Text = text;
  code->Tokens = std::make_unique<CTokenList>();
  CTokenList &tokens = *code->Tokens;
  tokens.Tokenize(text);
  int count = tokens.Count();
  // The count includes the end token: blank text has 1, `5` has 2 and `-5` has 3.
  if (count == 1) {
    code->Constant = true;  // empty, or only blanks and comments
    code->Tokens.reset();
  } else if (count == 2 && tokens.At(0).Kind == TokenValue && !tokens.At(0).IsVariable()) {
    code->Constant = true;
    code->Value = tokens.Value(tokens.At(0));
  } else if (count == 3 && tokens.At(0).Kind == TokenMinus && tokens.At(1).Kind == TokenValue &&
             !tokens.At(1).IsVariable()) {
    code->Constant = true;
    code->Value = tokens.Value(tokens.At(1));
    code->Value.Real = -code->Value.Real;  // a string keeps its text
  }
  return code;
}

RValue CCode::Run(CScriptInstance *self, CScriptInstance *other) const {
  RValue result;
  RunInto(self, other, result);
  return result;
}

// Constants return first, without touching the last-error record or Tokens.
void CCode::RunInto(CScriptInstance *self, CScriptInstance *other, RValue &result) const {
  if (Constant) {
    result = Value;
    return;
  }
  ScriptStateRecord &script = ScriptState();
  script.LastError.Flag = false;
  result = RValue();  // code that ends without a return gives the real 0
  {
    NestingScope scope(script.Nesting);
    Acode state(*Tokens, Text, self, other, result);
    const CodeProgram *program = StatementProgram();
    RunGuarded(
        [&] {
          if (program)
            RunProgram(*program, state);
          else
            script.Oracle->Run(state);
        },
        [&]() -> Acode & { return state; });
  }
  // Also set when a script called from here failed: its run reported it already, and
  // the record is reported once more here.
  if (script.LastError.Flag) ReportCodeError();
}

void ReportCodeError() {
  ReportError(CodeReport(), false);
}

RValue RunScriptCode(const CCode &code, CScriptInstance *self, CScriptInstance *other,
                     const RValue *arguments, int count) {
  // The result is made before this scope ends, so a script returning one of its argument slots
  // gives its own value, not the restored one.
  ArgumentCallScope call(arguments, count);
  return code.Run(self, other);
}

void LookUpCalledCode(const Acode &state, int32_t number, CalledCode &memo) {
  IScriptHost *host = state.Script->Host;
  // Script numbers start at FirstScriptFunction, so that number plus 2 means script 2.
  const CCode *code = host ? host->ScriptCode(number - FirstScriptFunction) : nullptr;
  memo = CalledCode();
  memo.Code = code;
  // Host and epoch are kept even when no code was found, recording the conditions under which this
  // answer was obtained.
  memo.Host = host;
  memo.Epoch = CodeEpoch();
  if (!code || code->Constant) return;
  memo.Program = code->StatementProgram();
  memo.Tokens = code->Tokens.get();
  memo.Text = &code->Text;
}

bool CallScriptDirectly(Acode &state, int32_t number, CalledCode &memo, RValue *arguments,
                        int count, RValue &out) {
  // False means that nothing ran and `out` is untouched, so the caller has to deal with the call
  // itself.
  if (CallsNestedTooDeeply(state)) return false;
  const CCode *code = CalledScriptCode(state, number, memo).Code;
  if (!code) return false;
  ArgumentCallScope call(ArgumentCallScope::Taking, arguments, count);
  code->RunInto(state.Self, state.Other, out);
  return true;
}

RValue CCode::EvaluateUnreported(CScriptInstance *self, CScriptInstance *other) const {
  // Leaves an older error in the record, which is why Evaluate and EvaluateQuietly test Constant
  // before looking at the flag.
  if (Constant) return Value;
  ScriptStateRecord &script = ScriptState();
  script.LastError.Flag = false;
  NestingScope scope(script.Nesting);
  RValue value;
  Acode state(*Tokens, Text, self, other, value);
  state.Expression = true;
  const CodeProgram *program = ExpressionProgram();
  RunGuarded(
      [&] {
        if (program)
          RunProgram(*program, state);
        else
          script.Oracle->Evaluate(state, value);
      },
      [&]() -> Acode & { return state; });
  return state.Stop ? RValue() : value;  // code that stopped early gives the real 0
}

RValue CCode::Evaluate(CScriptInstance *self, CScriptInstance *other) const {
  RValue value = EvaluateUnreported(self, other);
  if (!Constant && LastError().Flag) ReportError(ExpressionReport(Text), false);
  return value;
}

RValue CCode::EvaluateQuietly() const {
  // With no self or other, the code has no instance to work on.
  RValue value = EvaluateUnreported(nullptr, nullptr);
  if (!Constant && LastError().Flag) value = RValue(std::string("ERROR"));
  return value;
}

std::string CodeReport() {
  const LastErrorRecord &error = LastError();
  return "in code at line " + std::to_string(error.Line) + ":\r   " + error.LineText +
         "\r\rat position " + std::to_string(error.Column) + ": " + error.Message;
}

std::string ExpressionReport(const std::string &text) {
  const LastErrorRecord &error = LastError();
  return "in expression:" + text + "\rat position " + std::to_string(error.Column) + ": " +
         error.Message;
}

void ReportError(const std::string &message, bool fatal) {
  if (IScriptHost *host = ScriptState().Host) host->ReportError(message, fatal);
}

std::optional<SyntaxError> CheckCode(const CCode &code, bool expression) {
  // Must come first, since empty code has no tokens to parse.
  if (code.Constant) return std::nullopt;
  std::optional<CodeFault> fault = FirstSyntaxError(*code.Tokens, code.Text, expression);
  if (!fault) return std::nullopt;
  // A local record keeps the check from overwriting the shared last error. The fault holds a token
  // index, which is turned into a text position and then into line and column.
  LastErrorRecord record;
  SetErrorPosition(record, code.Text, code.Tokens->At(fault->At).Position);
  return SyntaxError{record.Line, record.Column, record.LineText, fault->Message};
}
