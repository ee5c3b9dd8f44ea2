#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/Instance_Class.h"

// The running copy of a room, as far as code reaches it: the ordered instance list and,
// for each object index, the instances whose object is exactly that one, in the order they
// were added. Marked instances stay in both until the room purges, so positions taken at
// the start of a walk stay valid while events run.
class CRunningRoom {
 public:
  explicit CRunningRoom(int objectCount = 0) { objectInstances_.resize(size_t(objectCount)); }

  int InstanceCount() const { return int(instances_.size()); }
  CInstance *InstanceAt(int index) const {
    return index >= 0 && index < InstanceCount() ? instances_[size_t(index)].get() : nullptr;
  }
  // 0 for an index that names no object.
  int ObjectInstanceCount(int object) const {
    return object >= 0 && object < int(objectInstances_.size())
               ? int(objectInstances_[size_t(object)].size())
               : 0;
  }
  CInstance *ObjectInstanceAt(int object, int position) const {
    if (position < 0 || position >= ObjectInstanceCount(object)) return nullptr;
    return objectInstances_[size_t(object)][size_t(position)];
  }
  // The first instance in the list with that id, marked or not.
  CInstance *FindInstance(int32_t id) const;

  // Appends an instance to the list and to its object's list (when its object is one of
  // the room's objects) and returns it.
  CInstance *AddInstance(std::unique_ptr<CInstance> instance);
  // Frees the marked instances, keeping the order of the others, and rebuilds the
  // per-object lists.
  void Purge();
  void RebuildObjectLists(int objectCount);

 private:
  std::vector<std::unique_ptr<CInstance>> instances_;
  std::vector<std::vector<CInstance *>> objectInstances_;
};

// The room being played; null when no game runs.
CRunningRoom *CurrentRoom();
void SetCurrentRoom(CRunningRoom *room);
