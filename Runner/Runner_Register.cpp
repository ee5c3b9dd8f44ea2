#include "Runner_Register.h"

#include "dialogs/Function_Interaction.h"
#include "runtime/Event_Action.h"
#include "script/Code_Constant.h"
#include "script/Function_Math.h"
#include "script/Variable_BuiltIn.h"
#include "script/Variable_BuiltIn_Game.h"

void RegisterBuiltIns() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Function blocks, in this order: math and string; then graphics, game, file, interaction,
  // and event and resource functions as their subsystems arrive.
  RegisterMathFunctions();
  RegisterInteractionFunctions();
  RegisterArgumentVariables();
  RegisterGameVariables();
  RegisterConstants();
  RegisterActionLibrary();
}
