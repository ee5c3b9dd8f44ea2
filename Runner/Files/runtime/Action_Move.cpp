// The motion actions: start moving, set speeds and gravity, jump, snap and bounce.

#include "runtime/Action_Arguments.h"
#include "runtime/Event_Main.h"
#include "runtime/Run_Command_Game.h"

namespace {

using Args = ActionArguments;

// 1: one of the directions marked "1" in the nine characters of argument 0, laid out
// like the numeric keypad with the bottom row first; the middle one stops.
bool StartMoving(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // A copy, since the text is padded below and the stored action must stay as it is.
  std::string flags = args.RawText(0);
  // Exactly nine characters from here on: a short text is filled with "0" and a longer one cut, so
  // every position drawn below is a valid index.
  flags.resize(9, '0');
  // Without any mark the loop below would never end. Leaving here also keeps the present speed and
  // direction.
  if (flags.find('1') == std::string::npos) return true;
  self->SetSpeed(args.Number(1));
  int32_t position;
  // Drawing again until a marked position comes up gives the marked ones equal chances: with marks
  // at 0 and 8, each is taken half of the time.
  do position = RandomBelow(9);
  while (flags[size_t(position)] != '1');
  // Indexed by keypad position from the bottom left: 0 is 225 degrees, 1 straight down at 270, 5
  // right at 0 and 8 up and right at 45. The 0 at index 4 is no real direction, as the middle
  // stops the instance.
  static constexpr double Directions[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};
  self->SetDirection(Directions[position]);
  // This has to come after the speed set above, which it overrides: the middle ends with speed 0
  // whatever argument 1 says.
  if (position == 4) self->SetSpeed(0);
  return true;
}

// 11: relative adds the motion instead of replacing it.
bool SetMotion(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // Both ways read the direction from argument 0 and the speed from argument 1.
  if (args.Relative()) {
    self->AddMotion(args.Number(0), args.Number(1));
  } else {
    self->SetDirection(args.Number(0));
    self->SetSpeed(args.Number(1));
  }
  return true;
}

bool MoveToPoint(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // The relative flag shifts only the point; the speed is taken as given.
  MoveTowardsPoint(*self, args.X(0), args.Y(1), args.Number(2));
  return true;
}

bool SetHorizontalSpeed(CInstance *self, CInstance *other, const CAction &action) {
  // Relative counts from the present horizontal speed, not from the position: 3 with an argument
  // of 2 becomes 5. The result goes through SetHSpeed, not straight into the field.
  self->SetHSpeed(Args(self, other, action).RelativeTo(0, self->hspeed));
  return true;
}

bool SetVerticalSpeed(CInstance *self, CInstance *other, const CAction &action) {
  self->SetVSpeed(Args(self, other, action).RelativeTo(0, self->vspeed));
  return true;
}

bool ReverseHorizontal(CInstance *self, CInstance *, const CAction &) {
  // Only the sign changes: 4 becomes -4, and an instance with no horizontal speed stays that way.
  self->SetHSpeed(-self->hspeed);
  return true;
}

bool ReverseVertical(CInstance *self, CInstance *, const CAction &) {
  self->SetVSpeed(-self->vspeed);
  return true;
}

bool SetGravity(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // Both values are worked out before either field is written, so an expression for the strength
  // that reads gravity_direction still sees the old one. The relative flag applies to both.
  double direction = args.RelativeTo(0, self->gravity_direction);
  double strength = args.RelativeTo(1, self->gravity);
  self->gravity_direction = direction;
  self->gravity = strength;
  return true;
}

bool SetFriction(CInstance *self, CInstance *other, const CAction &action) {
  // With the flag set a negative argument lowers the friction: 0.5 and -0.2 give 0.3. There is no
  // lower limit here.
  self->friction = Args(self, other, action).RelativeTo(0, self->friction);
  return true;
}

bool JumpToPosition(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // Both coordinates are worked out before the move, so an expression for y that reads the
  // instance's x gets the old value.
  double x = args.X(0), y = args.Y(1);
  self->SetPosition(x, y);
  return true;
}

bool JumpToStart(CInstance *self, CInstance *, const CAction &) {
  self->SetPosition(self->xstart, self->ystart);
  return true;
}

bool JumpToRandom(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // The arguments are grid sizes, not positions, so the relative flag plays no part.
  MoveRandom(*self, args.Number(0), args.Number(1));
  return true;
}

bool SnapToGrid(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  MoveSnap(*self, args.Number(0), args.Number(1));
  return true;
}

// 6: argument 1 is read as stored: "1" bounces against every instance.
bool Bounce(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // The second argument is compared as text, so "1.0" or an expression equal to 1 does not count
  // as "1". The first is evaluated and is yes above 0.5.
  MoveBounce(*self, args.YesNo(0), args.RawText(1) == "1");
  return true;
}

}  // namespace

void RegisterMotionActions() {
  // The second flag is true for every motion action, and each of them dereferences self, so they
  // need an instance to run on.
  RegisterAction(1, false, true, StartMoving, "Start moving in a direction",
                 "directions:literal speed:real");
  RegisterAction(11, false, true, SetMotion, "Set the direction and speed of motion",
                 "direction:real speed:real");
  RegisterAction(50, false, true, MoveToPoint, "Move towards a point", "x:real y:real speed:real");
  RegisterAction(7, false, true, SetHorizontalSpeed, "Set the horizontal speed", "hspeed:real");
  RegisterAction(8, false, true, SetVerticalSpeed, "Set the vertical speed", "vspeed:real");
  RegisterAction(2, false, true, ReverseHorizontal, "Reverse the horizontal direction", "");
  RegisterAction(3, false, true, ReverseVertical, "Reverse the vertical direction", "");
  RegisterAction(9, false, true, SetGravity, "Set the gravity", "direction:real gravity:real");
  RegisterAction(10, false, true, SetFriction, "Set the friction", "friction:real");
  RegisterAction(4, false, true, JumpToPosition, "Jump to a position", "x:real y:real");
  RegisterAction(49, false, true, JumpToStart, "Jump to the start position", "");
  RegisterAction(5, false, true, JumpToRandom, "Jump to a random position",
                 "hsnap:real vsnap:real");
  RegisterAction(40, false, true, SnapToGrid, "Snap to the grid", "hsnap:real vsnap:real");
  // The second argument is declared literal to match the text comparison in Bounce.
  RegisterAction(6, false, true, Bounce, "Bounce against instances",
                 "precise:flag against:literal");
}
