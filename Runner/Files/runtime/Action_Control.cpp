// The question actions. Each answer passes through the NOT flag before the interpreter
// combines the answers of the instances the question applies to.

#include "runtime/Action_Arguments.h"
#include "runtime/Collision_Test.h"
#include "runtime/Event_Main.h"
#include "runtime/Run_Command.h"
#include "runtime/Run_Command_Game.h"
#include "runtime/Run_Command_Sound.h"
#include "runtime/Run_Main.h"

namespace {

using Args = ActionArguments;

// 25 and 28: argument 2 chooses solid instances only (0) or every instance.
bool PositionIsFree(CInstance *self, CInstance *other, const CAction &action) {
  // X and Y add the instance's own position when the relative flag is set: with the instance at x
  // 100, an argument of 8 tests x 108 if relative and x 8 if not. The tests below dereference
  // self, so both questions need an instance.
  Args args(self, other, action);
  double x = args.X(0), y = args.Y(1);
  int32_t which = args.Integer(2);
  return which == 0 ? PlaceFree(*self, x, y) : PlaceEmpty(*self, x, y);
}

bool FreeQuestion(CInstance *self, CInstance *other, const CAction &action) {
  // The helper gives the bare answer and the NOT flag is applied once, here; applying it inside
  // the helper as well would cancel it.
  return Args(self, other, action).Answer(PositionIsFree(self, other, action));
}

bool CollisionQuestion(CInstance *self, CInstance *other, const CAction &action) {
  // The helper's result is turned round before the NOT flag: a free position gives false, and with
  // NOT set gives true, the same as question 25 without NOT.
  return Args(self, other, action).Answer(!PositionIsFree(self, other, action));
}

bool MeetingQuestion(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // The object is evaluated before the position, in statements of their own, because C++ leaves
  // the evaluation order of a call's arguments open and an expression may have side effects.
  int32_t object = args.Integer(0);
  double x = args.X(1), y = args.Y(2);
  return args.Answer(PlaceMeeting(*self, x, y, object));
}

// 26: operation 1 smaller, 2 larger, anything else equal.
bool CountQuestion(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  double count = CountInstances(args.Integer(0));
  // The number is compared as it comes, without rounding: three instances are larger than 2.5, and
  // no count equals 2.5.
  double number = args.Number(1);
  int32_t operation = args.Integer(2);
  bool answer = operation == 1 ? count < number : operation == 2 ? count > number : count == number;
  return args.Answer(answer);
}

// 30: the value rounded, so 0.5 is false and 0.51 true.
bool ExpressionQuestion(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  return args.Answer(FlagTrue(args.Number(0)));
}

bool SnappedQuestion(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  double hsnap = args.Number(0), vsnap = args.Number(1);
  return args.Answer(IsSnapped(*self, hsnap, vsnap));
}

// 55: one chance in `sides`; a die of one side or less always answers true.
bool DieQuestion(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  double sides = args.Number(0);
  // Working in thousandths keeps fractional dice: 2.5 sides draws below 2500 and 6 sides below
  // 6000, with yes for a draw up to 1000. The test for more than one side comes first, so a zero
  // or negative die never reaches the random draw.
  bool answer = sides > 1 ? RandomBelow(RealToInt(sides * 1000)) <= 1000 : true;
  return args.Answer(answer);
}

bool AskQuestionAction(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // A question stored with a leading quote is evaluated as a string expression; any other is asked
  // exactly as stored.
  return args.Answer(AskQuestion(args.MessageText(0)));
}

bool SoundQuestion(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  return args.Answer(SoundIsPlaying(args.Integer(0)));
}

// 63: 1 left, 2 right, 3 middle (held or pressed since the last step); anything else asks
// whether no button is down.
bool MouseQuestion(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  int32_t button = args.Integer(0);
  const InputStateRecord &input = InputState();
  // The range test guards the array: buttons 1 to 3 become indexes 0 to 2. Other values, negative
  // ones included, read the separate MouseButton field instead.
  bool answer = button >= 1 && button <= 3 ? input.MouseButtons[size_t(button - 1)] != 0
                                           : input.MouseButton == 0;
  return args.Answer(answer);
}

}  // namespace

void RegisterQuestionActions() {
  // The number ties a stored action to its function. The first flag is true for every question
  // here and false for the actions registered in the other families. The last text lists the
  // arguments in the order of the indexes the function reads, so "which" in third place is
  // Integer(2); change the two together.
  RegisterAction(25, true, true, FreeQuestion, "If a position is free",
                 "x:real y:real which:integer");
  // The argument list must stay the same as for 25, since both questions read it through
  // PositionIsFree.
  RegisterAction(28, true, true, CollisionQuestion, "If there is a collision at a position",
                 "x:real y:real which:integer");
  RegisterAction(27, true, true, MeetingQuestion, "If there is an object at a position",
                 "object:object x:real y:real");
  RegisterAction(26, true, false, CountQuestion, "If the number of instances is a value",
                 "object:object number:integer operation:integer");
  RegisterAction(30, true, true, ExpressionQuestion, "If an expression is true", "expression:real");
  RegisterAction(64, true, true, SnappedQuestion, "If the instance is aligned with a grid",
                 "hsnap:real vsnap:real");
  RegisterAction(55, true, false, DieQuestion, "Throw a die", "sides:real");
  RegisterAction(29, true, false, AskQuestionAction, "If the player answers yes",
                 "question:message");
  RegisterAction(56, true, false, SoundQuestion, "If a sound is playing", "sound:sound");
  RegisterAction(63, true, false, MouseQuestion, "If a mouse button is down", "button:integer");
}
