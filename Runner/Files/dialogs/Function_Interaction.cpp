#include "dialogs/Function_Interaction.h"

#include "runtime/Run_Command.h"
#include "script/Function_Registry.h"
#include "script/Function_String.h"

namespace {

// A number shows as the string function writes it.
std::string TextOf(const RValue &value) {
  return value.IsString() ? value.Str : RealToText(value.Real);
}

FUNCTION(ShowMessageFunction) {
  ShowMessageText(TextOf(args[0]));
}

FUNCTION(ShowQuestionFunction) {
  result.SetReal(AskQuestion(TextOf(args[0])) ? 1 : 0);
}

}  // namespace

void RegisterInteractionFunctions() {
  RegisterFunction("show_message", ShowMessageFunction, 1);
  RegisterFunction("show_question", ShowQuestionFunction, 1);
}
