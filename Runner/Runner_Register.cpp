#include "Runner_Register.h"

#include "dialogs/Function_Interaction.h"
#include "runtime/Event_Action.h"
#include "runtime/Function_File.h"
#include "runtime/Function_Game.h"
#include "runtime/Function_Graphics.h"
#include "runtime/Function_Misc.h"
#include "runtime/Variable_BuiltIn_Game.h"
#include "script/Code_Constant.h"
#include "script/Function_Math.h"
#include "script/Variable_BuiltIn.h"

void RegisterBuiltIns() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Function blocks, in this fixed order: math and string, graphics, game, file,
  // interaction, event and resource. A block that arrives later takes its place in this
  // list; numbers are given at start-up and never stored, so nothing else moves.
  RegisterMathFunctions();
  RegisterGraphicsFunctions();
  RegisterGameFunctions();
  RegisterFileFunctions();
  RegisterInteractionFunctions();
  RegisterMiscFunctions();
  RegisterArgumentVariables();
  RegisterGameVariables();
  RegisterConstants();
  RegisterActionLibrary();
}
