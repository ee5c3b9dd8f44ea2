/*
 * Carries out the instance, movement and room commands against the current room. Searches and
 * counts go through the designator visits, while the two commands at a point walk the room's own
 * list by position. Movement tests a place first where solids matter, then changes the instance
 * through its setters. Changing an instance adds a new one and marks the old, so list positions
 * hold while a loop runs. Room changes end in RoomGoto or, at either end of the room order, in
 * RequestEnd.
 */
#include "runtime/Run_Command_Game.h"

#include <algorithm>
#include <cmath>

#include "Game_Data.h"
#include "Support_Math.h"
#include "Support_Random.h"
#include "graphics/Graphics_Main.h"
#include "platform/Platform.h"
#include "runtime/Collision_Test.h"
#include "runtime/Event_Main.h"
#include "runtime/Instance_Designator.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Command.h"
#include "runtime/Run_Draw.h"
#include "runtime/Run_Game.h"
#include "runtime/Run_Main.h"
#include "script/Code_Code.h"
#include "script/Code_Variable.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

double Cosine(double degrees) {
  return std::cos(degrees * Pi / 180);
}
double Sine(double degrees) {
  return std::sin(degrees * Pi / 180);
}

// The position snapped to the grid, each axis only when its snap is positive.
double Snapped(double value, double snap) {
  // With snap 16, 37 is 2.3125 cells and becomes 32; a snap of 0 never reaches the division.
  return snap > 0 ? snap * RoundHalfEven(value / snap) : value;
}

// The nearest or furthest candidate by squared distance; ids designate nothing here.
template <class Better>
CInstance *ChooseByDistance(int32_t object, double x, double y, double start, Better better) {
  if (object >= FirstInstanceId) return nullptr;
  CInstance *chosen = nullptr;
  double best = start;
  ForEachDesignated(object, [&](CInstance &candidate) {
    double dx = candidate.x - x, dy = candidate.y - y;
    double distance = dx * dx + dy * dy;
    if (better(distance, best)) {
      best = distance;
      chosen = &candidate;
    }
    return true;
  });
  return chosen;
}

}  // namespace

int32_t RandomBelow(int32_t n) {
  // Rounding down keeps n itself out: for n = 6 a fraction of 0.99 gives 5.94 and so 5.
  return n > 0 ? int32_t(std::floor(RandomUnit() * double(n))) : 0;
}

CInstance *FindInstance(int32_t object, int32_t n) {
  int32_t seen = 0;
  // The mark is tested before the counter moves, so marked instances take up no position: in the
  // list marked, A, B, n = 1 finds B. A negative n matches nothing.
  return FirstDesignated(
      object, [&](const CInstance &candidate) { return !candidate.Destroyed && seen++ == n; });
}

bool InstanceExists(int32_t object) {
  return FindInstance(object, 0) != nullptr;
}

int32_t CountInstances(int32_t object) {
  int32_t count = 0;
  ForEachDesignated(object, [&](const CInstance &candidate) {
    if (!candidate.Destroyed) ++count;
    return true;
  });
  // Two instances share an id only while one of them waits for the purge.
  return object >= FirstInstanceId ? std::min(count, 1) : count;
}

CInstance *NearestInstance(int32_t object, double x, double y) {
  return ChooseByDistance(object, x, y, 1e10, [](double d, double best) { return d < best; });
}

CInstance *FurthestInstance(int32_t object, double x, double y) {
  // A squared distance is at least 0, so a start of -1 lets even an instance exactly at the point
  // be chosen.
  return ChooseByDistance(object, x, y, -1, [](double d, double best) { return d > best; });
}

void MoveRandom(CInstance &instance, double hsnap, double vsnap) {
  CRunningRoom *room = CurrentRoom();
  if (!room) return;
  for (int attempt = 0; attempt < 100; ++attempt) {
    double x = RandomBelow(room->Width);
    // Rounded down, not to the nearest as in Snapped, so the position cannot pass the far edge of
    // the room: 37 with a snap of 16 gives 32, and so does 47.
    if (hsnap > 0) x = hsnap * std::floor(x / hsnap);
    double y = RandomBelow(room->Height);
    if (vsnap > 0) y = vsnap * std::floor(y / vsnap);
    if (PlaceFree(instance, x, y)) {
      instance.SetPosition(x, y);
      return;
    }
  }
}

void MoveSnap(CInstance &instance, double hsnap, double vsnap) {
  instance.SetPosition(Snapped(instance.x, hsnap), Snapped(instance.y, vsnap));
}

bool IsSnapped(const CInstance &instance, double hsnap, double vsnap) {
  // The tolerance absorbs rounding errors of fractional positions and grids. An axis whose snap is
  // not positive compares with itself and counts as snapped.
  return std::fabs(instance.x - Snapped(instance.x, hsnap)) < 0.001 &&
         std::fabs(instance.y - Snapped(instance.y, vsnap)) < 0.001;
}

void MoveTowardsPoint(CInstance &instance, double x, double y, double speed) {
  // The offset to the point serves as the speed on each axis just to set the direction. SetSpeed
  // must come last, because the offset's length, 50 for (30, 40), is not the wanted speed.
  instance.SetHSpeed(x - instance.x);
  instance.SetVSpeed(y - instance.y);
  instance.SetSpeed(speed);
}

void MoveContact(CInstance &instance, double direction) {
  // Room y grows downwards, hence the minus: direction 90 gives dy = -1, a move up.
  double dx = Cosine(direction), dy = -Sine(direction);
  if (PlaceFree(instance, instance.x, instance.y)) {
    for (int i = 0; i < 1000; ++i) {
      // The next place is tested before the move, so the instance ends on the last free place and
      // not inside the solid.
      if (!PlaceFree(instance, instance.x + dx, instance.y + dy)) return;
      instance.SetPosition(instance.x + dx, instance.y + dy);
    }
    return;
  }
  for (int i = 0; i < 1000; ++i) {
    // Here the present place is known to be blocked, so the move comes before the test. After 1000
    // failed moves the instance stays where they took it.
    instance.SetPosition(instance.x + dx, instance.y + dy);
    if (PlaceFree(instance, instance.x, instance.y)) return;
  }
}

void MoveBounce(CInstance &instance, bool precise, bool againstAll) {
  auto test = [&](double x, double y) {
    return againstAll ? PlaceEmpty(instance, x, y) : PlaceFree(instance, x, y);
  };
  // An instance that already overlaps goes back to where it was before, so that the tests below
  // look from outside the obstacle.
  if (!test(instance.x, instance.y)) instance.SetPosition(instance.xprevious, instance.yprevious);
  double x0 = instance.x, y0 = instance.y;
  if (precise) {
    // Whole tens make the search below cover the same directions each time; 37 becomes 40.
    instance.SetDirection(10 * RoundHalfEven(instance.Direction() / 10));
    double start = instance.Direction();
    double speed = instance.Speed();
    auto freeTowards = [&](double d) { return test(x0 + Cosine(d) * speed, y0 - Sine(d) * speed); };
    double d1 = start, d2 = start;
    // Turns away from the start in steps of 10 degrees, at most 350, until a full step at the
    // present speed is free; the second loop does the same the other way.
    for (int i = 0; i < 35; ++i) {
      d1 -= 10;
      if (freeTowards(d1)) break;
    }
    for (int i = 0; i < 35; ++i) {
      d2 += 10;
      if (freeTowards(d2)) break;
    }
    // The middle of the blocked arc is taken as the direction into the wall, and the motion is
    // mirrored on it. With start 300 and free directions 180 and 360, the result is 180 + 360 +
    // 180 - 300 = 420, which is 60.
    instance.SetDirection(d1 + d2 + 180 - start);
    return;
  }
  bool h = test(x0 + instance.hspeed, y0);
  bool v = test(x0, y0 + instance.vspeed);
  // Neither axis alone is blocked, as when an outer corner is hit diagonally, so both speeds turn
  // round.
  if (h && v) {
    instance.SetHSpeed(-instance.hspeed);
    instance.SetVSpeed(-instance.vspeed);
    return;
  }
  if (!h) instance.SetHSpeed(-instance.hspeed);
  // Just the blocked axis turns: speeds (3, 4) onto a floor become (3, -4).
  if (!v) instance.SetVSpeed(-instance.vspeed);
}

void ChangeInstance(CInstance &instance, int32_t object, bool performEvents) {
  if (!CurrentGame().Objects.Exists(object)) {
    ReportError("Asking to change into non-existing object: " + std::to_string(object), false);
    return;
  }
  // Performed before the copy, so what the event changes in the instance carries over to the new
  // one.
  if (performEvents) PerformEvent(&instance, &instance, ev_destroy, 0);
  CRunningRoom *room = CurrentRoom();
  if (!room) return;
  // The new instance spends a fresh id, then takes the old one with everything else.
  CInstance *changed = room->AddInstance(object, instance.x, instance.y);
  // The copy must come before SetObject, which puts the new object's settings over the copied
  // ones, and before the mark, which would otherwise be copied too.
  changed->CopyFrom(instance);
  changed->SetObject(object);
  instance.Destroyed = true;
  if (performEvents) PerformEvent(changed, changed, ev_create, 0);
}

void DestroyAtPoint(double x, double y) {
  CRunningRoom *room = CurrentRoom();
  if (!room) return;
  // Destroying only marks, so positions stay valid; instances that destroy events create lie
  // beyond the count.
  for (int i = 0, count = room->InstanceCount(); i < count; ++i) {
    CInstance *instance = room->InstanceAt(i);
    if (instance->ContainsPoint(x, y)) DestroyInstance(*instance);
  }
}

void ChangeAtPoint(int32_t object, bool performEvents, double x, double y) {
  // Checked here as well, so that a bad object is reported once and not for each instance at the
  // point.
  if (!CurrentGame().Objects.Exists(object)) {
    ReportError("Asking to change into non-existing object: " + std::to_string(object), false);
    return;
  }
  CRunningRoom *room = CurrentRoom();
  if (!room) return;
  // Each change adds an instance to the room; with a count read anew, the loop could go on to
  // change its own results.
  for (int i = 0, count = room->InstanceCount(); i < count; ++i) {
    CInstance *instance = room->InstanceAt(i);
    if (instance->ContainsPoint(x, y)) ChangeInstance(*instance, object, performEvents);
  }
}

void SetInstanceSprite(CInstance &instance, int32_t sprite) {
  if (!CurrentGame().Sprites.Exists(sprite)) {
    ReportError("Setting instance to non-existing sprite: " + std::to_string(sprite), false);
    return;
  }
  instance.SetSprite(sprite);
}

void RoomGotoPrevious(int32_t transitionKind, int32_t transitionTime, int32_t transitionSteps) {
  const CRoomOrder &order = CurrentGame().RoomOrder;
  if (CurrentRoomIndex() == order.FirstRoom()) {
    ReportError("Moving to previous room before the first room.", true);
    RequestEnd();
    return;
  }
  RoomGoto(order.PreviousRoom(CurrentRoomIndex()), transitionKind, transitionTime, transitionSteps);
}

void RoomGotoNext(int32_t transitionKind, int32_t transitionTime, int32_t transitionSteps) {
  const CRoomOrder &order = CurrentGame().RoomOrder;
  if (CurrentRoomIndex() == order.LastRoom()) {
    ReportError("Moving to next room after the last room.", true);
    RequestEnd();
    return;
  }
  RoomGoto(order.NextRoom(CurrentRoomIndex()), transitionKind, transitionTime, transitionSteps);
}

void RoomRestart(int32_t transitionKind, int32_t transitionTime, int32_t transitionSteps) {
  // A restart is a request like any other room change, so the running room is still there when
  // this returns.
  RoomGoto(CurrentRoomIndex(), transitionKind, transitionTime, transitionSteps);
}

void SleepFor(int32_t milliseconds, bool redraw) {
  // Drawn first because nothing is drawn during the sleep. Without a clock the call returns at
  // once.
  if (redraw) DrawRoom();
  if (IClock *clock = CurrentPlatform().Clock) clock->Sleep(milliseconds);
}

void SetScreenMode(int32_t mode) {
  SetGameFullScreen(mode == 1 ? false : mode == 2 ? true : !DisplayState().FullScreen);
}
