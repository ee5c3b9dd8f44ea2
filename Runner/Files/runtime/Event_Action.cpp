#include "runtime/Event_Action.h"

#include "Game_Data.h"
#include "Support_Math.h"
#include "runtime/Action_Arguments.h"
#include "runtime/Event_Main.h"
#include "runtime/Run_Host.h"
#include "runtime/Run_Main.h"

namespace {

// 34 and 35: the code of argument 0, compiled when the game was loaded. For the set-variable
// action that code is "variable = value" (or +=), put together when it was compiled.
bool RunArgumentCode(CInstance *self, CInstance *other, const CAction &action) {
  if (const CCode *code = action.ArgumentCode(0)) code->Run(self, other);
  return true;
}

// 43: arguments 1 to 3 become argument0 to argument2 of the script; the slots are back
// as they were afterwards and the result is dropped.
bool ExecuteScript(CInstance *self, CInstance *other, const CAction &action) {
  const CCode *which = action.ArgumentCode(0);
  if (!which) return true;
  int32_t script = RealToInt(which->Evaluate(self, other).Real);
  RValue arguments[3];
  for (int i = 0; i < 3; ++i)
    if (const CCode *code = action.ArgumentCode(i + 1)) arguments[i] = code->Evaluate(self, other);
  RValue result;
  RunScript(script, self, other, arguments, 3, result);
  return true;
}

// 22 and 60: end or restart the game once the step is over.
bool EndTheGame(CInstance *, CInstance *, const CAction &) {
  RequestEnd();
  return true;
}
bool RestartTheGame(CInstance *, CInstance *, const CAction &) {
  RequestRestart();
  return true;
}

// 65: the same event of the parent object.
bool InheritedEvent(CInstance *self, CInstance *other, const CAction &) {
  PerformInheritedEvent(self, other);
  return true;
}

}  // namespace

void RegisterActionLibrary() {
  ResetActionTable();
  // Exit, blocks and "does nothing" keep the default routine; the interpreter steers by
  // their numbers. Else and repeat control the statement after them.
  RegisterAction(24, false, false, nullptr, "Exit the event", "");
  RegisterAction(31, true, false, nullptr, "Else", "");
  RegisterAction(32, false, false, nullptr, "Start of a block", "");
  RegisterAction(33, false, false, nullptr, "End of a block", "");
  RegisterAction(59, true, false, nullptr, "Repeat the next action", "count:integer");
  RegisterAction(66, false, false, nullptr, "Do nothing", "");
  RegisterAction(34, false, true, RunArgumentCode, "Execute a piece of code", "code:code");
  RegisterAction(35, false, true, RunArgumentCode, "Set a variable",
                 "variable:variable value:value");
  RegisterAction(43, false, true, ExecuteScript, "Execute a script",
                 "script:script argument0:value argument1:value argument2:value");
  RegisterAction(65, false, false, InheritedEvent, "Perform the parent's event", "");
  RegisterAction(22, false, false, EndTheGame, "End the game", "");
  RegisterAction(60, false, false, RestartTheGame, "Restart the game", "");
  RegisterMotionActions();
  RegisterInstanceAndGameActions();
  RegisterQuestionActions();
  RegisterDrawingActions();
}
