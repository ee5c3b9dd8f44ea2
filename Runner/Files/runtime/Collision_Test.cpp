#include "runtime/Collision_Test.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Game_Data.h"
#include "Support_Math.h"
#include "runtime/Collision_Grid.h"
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

namespace {

// Below this many partners a grid costs more than testing them all.
constexpr int GridMinimumPartners = 32;

// Every partner from position `from` on, in list order.
void CollideWithAll(CRunningRoom &room, CInstance &self, int object, int from, int partners) {
  for (int k = from; k < partners; ++k) {
    CInstance *other = room.ObjectInstanceAt(object, k);
    if (other && self.Overlaps(*other)) Collide(self, *other);
  }
}

// The bounding-box watch for the length of the stage.
class BoxWatch {
 public:
  explicit BoxWatch(std::vector<CInstance *> &changed) { WatchBoundingBoxes(&changed); }
  ~BoxWatch() { WatchBoundingBoxes(nullptr); }
  BoxWatch(const BoxWatch &) = delete;
  BoxWatch &operator=(const BoxWatch &) = delete;
};

// Which objects an object's instances have collision events with (FindEvent), worked out
// once per object in a stage instead of once per instance: events never change while a
// game runs, and an instance that changes its object in an event looks up its new row.
class CollisionPartners {
 public:
  explicit CollisionPartners(const CObjectList &objects) : objects_(objects) {}
  bool Has(int object, int partner) {
    if (object < 0 || object >= objects_.Count()) return false;
    if (rows_.size() <= size_t(object)) rows_.resize(size_t(object) + 1);
    std::vector<bool> &row = rows_[size_t(object)];
    if (row.empty()) {
      row.assign(size_t(objects_.Count()), false);
      for (int j = 0; j < objects_.Count(); ++j)
        row[size_t(j)] = FindEvent(objects_, object, ev_collision, j).Event != nullptr;
    }
    return row[size_t(partner)];
  }

 private:
  const CObjectList &objects_;
  std::vector<std::vector<bool>> rows_;
};

}  // namespace

void CollisionStage(PairSearch search) {
  CRunningRoom *room = CurrentRoom();
  if (!room) return;
  const CObjectList &objects = CurrentGame().Objects;
  int objectCount = objects.Count();
  std::vector<CInstance *> changed;
  BoxWatch watch(changed);
  std::vector<std::unique_ptr<CCollisionGrid>> grids(size_t(std::max(objectCount, 0)));
  std::vector<int> candidates;
  CollisionPartners partnersOf(objects);
  const uint32_t lists = room->ListsVersion();
  for (int i = 0, count = room->InstanceCount(); i < count; ++i) {
    CInstance *self = room->InstanceAt(i);
    if (self->Destroyed || !self->HasEvent[ev_collision]) continue;
    for (int object = 0; object < objectCount; ++object) {
      if (!partnersOf.Has(self->object_index, object)) continue;
      int partners = room->ObjectInstanceCount(object);
      // Positions in the lists hold only while the lists are appended to; otherwise, and for
      // short lists, every partner is tested.
      if (search == PairSearch::Exhaustive || partners < GridMinimumPartners ||
          room->ListsVersion() != lists) {
        CollideWithAll(*room, *self, object, 0, partners);
        continue;
      }
      auto &grid = grids[size_t(object)];
      if (!grid) grid = std::make_unique<CCollisionGrid>(*room, object, changed);
      grid->Candidates(*self, -1, partners, candidates);
      for (size_t c = 0; c < candidates.size(); ++c) {
        int k = candidates[c];
        CInstance *other = room->ObjectInstanceAt(object, k);
        if (!self->Overlaps(*other)) continue;
        size_t boxesChanged = changed.size();
        Collide(*self, *other);
        if (room->ListsVersion() != lists) {
          CollideWithAll(*room, *self, object, k + 1, partners);
          break;
        }
        // The events may have moved anything: then the rest of the walk asks the grid again.
        // While no box changed, the rest of the list is what the grid would answer.
        if (changed.size() == boxesChanged) continue;
        grid->Candidates(*self, k, partners, candidates);
        c = size_t(-1);
      }
    }
  }
}
