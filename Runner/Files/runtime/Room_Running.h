#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resources/Room_Class.h"
#include "runtime/Instance_Class.h"

// The running copy of a room: its settings, layers and views copied from the definition
// and then changed by the game, the ordered instance list and, for each object index, the
// instances whose object is exactly that one, in the order they were added. Marked
// instances stay in both lists until the room purges, so positions taken at the start of
// a walk stay valid while events run.
class CRunningRoom : public CRoomProperties {
 public:
  explicit CRunningRoom(int objectCount = 0) { objectInstances_.resize(size_t(objectCount)); }

  // Takes the definition's settings and a copy of each of its instances, ids included.
  void CopyDefinition(const CRoom *definition);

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
  // A new instance of the object with the next id of LastInstanceId; raises no event.
  CInstance *AddInstance(int32_t object, double x, double y);
  // Frees the marked instances, keeping the order of the others, and rebuilds the
  // per-object lists.
  void Purge();
  void RebuildObjectLists(int objectCount);
  // Changes whenever the per-object lists change other than by appending, so that a walk
  // holding positions in them knows the positions may no longer be valid.
  uint32_t ListsVersion() const { return listsVersion_; }
  // Highest depth first; equal depths keep their order.
  void SortByDepth();
  void ScrollBackgrounds();

 private:
  std::vector<std::unique_ptr<CInstance>> instances_;
  std::vector<std::vector<CInstance *>> objectInstances_;
  uint32_t listsVersion_ = 0;
};

// The room being played; null when no game runs.
CRunningRoom *CurrentRoom();
void SetCurrentRoom(CRunningRoom *room);
// Its index (the script variable `room`).
int32_t CurrentRoomIndex();
// For a loaded game, which names its room by index.
void SetCurrentRoomIndex(int32_t index);

// The running copy of each room, one slot per room index; empty until first entered and
// again after a room that is not persistent was left.
std::vector<std::unique_ptr<CRunningRoom>> &RunningRooms();
// Sizes the table to the game's rooms, every slot empty (at game start).
void ResetRunningRooms(int roomCount);
// Frees every running room, persistent ones too (at game end).
void FreeRunningRooms();
