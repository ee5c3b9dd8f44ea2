#include "runtime/Collision_Test.h"

#include <algorithm>
#include <cmath>

#include "Game_Data.h"
#include "Support_Math.h"
#include "runtime/Event_Main.h"
#include "runtime/Instance_Designator.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Game.h"
#include "script/Code_Value.h"
#include "script/Code_Variable.h"

namespace {

// Moves an instance to a test position and back again when the test is over.
class TrialPosition {
 public:
  TrialPosition(CInstance &instance, double x, double y)
      : instance_(instance), x_(instance.x), y_(instance.y) {
    instance.SetPosition(x, y);
  }
  ~TrialPosition() { instance_.SetPosition(x_, y_); }
  TrialPosition(const TrialPosition &) = delete;
  TrialPosition &operator=(const TrialPosition &) = delete;

 private:
  CInstance &instance_;
  double x_, y_;
};

template <class Test>
CInstance *FirstOf(int object, Test test) {
  return FirstDesignated(object, [&](const CInstance &candidate) { return test(candidate); });
}

}  // namespace

bool PlaceEmpty(CInstance &instance, double x, double y) {
  TrialPosition trial(instance, x, y);
  return !FirstOf(OwnerAll, [&](const CInstance &other) { return instance.Overlaps(other); });
}

bool PlaceFree(CInstance &instance, double x, double y) {
  TrialPosition trial(instance, x, y);
  return !FirstOf(OwnerAll,
                  [&](const CInstance &other) { return other.solid && instance.Overlaps(other); });
}

CInstance *InstancePlace(CInstance &instance, int object, double x, double y) {
  TrialPosition trial(instance, x, y);
  return FirstOf(object, [&](const CInstance &other) { return instance.Overlaps(other); });
}

bool PlaceMeeting(CInstance &instance, double x, double y, int object) {
  return InstancePlace(instance, object, x, y) != nullptr;
}

CInstance *InstanceAtPoint(int object, double x, double y) {
  return FirstOf(object, [&](const CInstance &candidate) { return candidate.ContainsPoint(x, y); });
}

bool PositionMeeting(int object, double x, double y) {
  return InstanceAtPoint(object, x, y) != nullptr;
}

namespace {

void PutBack(CInstance &instance) {
  instance.SetPosition(instance.xprevious, instance.yprevious);
}

void Collide(CInstance &self, CInstance &other) {
  if (self.solid || other.solid) {
    PutBack(self);
    PutBack(other);
  }
  PerformEvent(&self, &other, ev_collision, other.object_index);
  PerformEvent(&other, &self, ev_collision, self.object_index);
  if (self.solid || other.solid) {
    self.SetPosition(self.x + self.hspeed, self.y + self.vspeed);
    other.SetPosition(other.x + other.hspeed, other.y + other.vspeed);
    if (self.Overlaps(other)) {
      PutBack(self);
      PutBack(other);
    }
  }
}

}  // namespace

void CollisionStage() {
  CRunningRoom *room = CurrentRoom();
  if (!room) return;
  const CObjectList &objects = CurrentGame().Objects;
  int objectCount = objects.Count();
  for (int i = 0, count = room->InstanceCount(); i < count; ++i) {
    CInstance *self = room->InstanceAt(i);
    if (self->Destroyed || !self->HasEvent[ev_collision]) continue;
    for (int object = 0; object < objectCount; ++object) {
      if (!FindEvent(objects, self->object_index, ev_collision, object).Event) continue;
      for (int k = 0, partners = room->ObjectInstanceCount(object); k < partners; ++k) {
        CInstance *other = room->ObjectInstanceAt(object, k);
        if (self->Overlaps(*other)) Collide(*self, *other);
      }
    }
  }
}
