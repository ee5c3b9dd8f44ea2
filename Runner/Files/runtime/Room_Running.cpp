/*
 * Keeps the table of running rooms, the current room and the instance lists inside each room. A
 * room owns its instances through instances_, while objectInstances_ groups plain pointers to the
 * same instances by object index. Adding an instance appends to both lists, and removing one has
 * to rebuild the second, as Purge does. The current room is a plain pointer as well and owns
 * nothing.
 */
#include "runtime/Room_Running.h"

#include <algorithm>
#include <cstdint>

#include "Game_Data.h"
#include "runtime/Run_Game.h"
#include "script/Code_Variable.h"

namespace {
CRunningRoom *currentRoom = nullptr;
int32_t currentRoomIndex = 0;
}  // namespace

CRunningRoom *CurrentRoom() {
  return currentRoom;
}
void SetCurrentRoom(CRunningRoom *room) {
  currentRoom = room;
}
int32_t CurrentRoomIndex() {
  return currentRoomIndex;
}
void SetCurrentRoomIndex(int32_t index) {
  currentRoomIndex = index;
}

std::vector<std::unique_ptr<CRunningRoom>> &RunningRooms() {
  static std::vector<std::unique_ptr<CRunningRoom>> rooms;
  return rooms;
}

void ResetRunningRooms(int roomCount) {
  RunningRooms().clear();
  RunningRooms().resize(size_t(std::max(roomCount, 0)));
}

void FreeRunningRooms() {
  // Cleared first, so that it never points at a freed room.
  currentRoom = nullptr;
  RunningRooms().clear();
}

void CRunningRoom::CopyDefinition(const CRoom *definition) {
  int objectCount = CurrentGame().Objects.Count();
  if (definition) {
    // Assigns only the base part, the settings; the instance lists of this room are not touched by
    // it.
    static_cast<CRoomProperties &>(*this) = *definition;
    // The authoring tool's two values stay with the definition; a running room starts
    // them at 0.
    Reserved1 = 0;
    Reserved2 = 0;
    for (const CRoomInstance &entry : definition->Instances) {
      auto instance = std::make_unique<CInstance>();
      instance->Create(entry.Id, entry.ObjectIndex, entry.X, entry.Y);
      instances_.push_back(std::move(instance));
    }
  }
  // Also done without a definition, so that an empty room still has a list for each object and
  // AddInstance can file new instances.
  RebuildObjectLists(objectCount);
}

CInstance *CRunningRoom::FindInstance(int32_t id) const {
  for (const auto &instance : instances_)
    if (instance->id == id) return instance.get();
  return nullptr;
}

CInstance *CRunningRoom::AddInstance(std::unique_ptr<CInstance> instance) {
  CInstance *added = instance.get();
  instances_.push_back(std::move(instance));
  int object = added->object_index;
  if (object >= 0 && object < int(objectInstances_.size()))
    objectInstances_[size_t(object)].push_back(added);
  return added;
}

CInstance *CRunningRoom::AddInstance(int32_t object, double x, double y) {
  int32_t &lastId = CurrentGame().LastInstanceId;
  // Ids stop at the largest integer: one further would be a negative, special designator.
  if (lastId < INT32_MAX) ++lastId;
  auto instance = std::make_unique<CInstance>();
  instance->Create(lastId, object, x, y);
  return AddInstance(std::move(instance));
}

void CRunningRoom::Purge() {
  // This frees the instances, leaving dangling pointers in the per-object lists until the rebuild
  // on the next line.
  std::erase_if(instances_, [](const auto &instance) { return instance->Destroyed; });
  RebuildObjectLists(int(objectInstances_.size()));
}

void CRunningRoom::RebuildObjectLists(int objectCount) {
  objectInstances_.assign(size_t(objectCount), {});
  ++listsVersion_;
  for (const auto &instance : instances_) {
    int object = instance->object_index;
    // An instance whose object index is out of range stays in the main list only.
    if (object >= 0 && object < objectCount)
      objectInstances_[size_t(object)].push_back(instance.get());
  }
}

void CRunningRoom::SortByDepth() {
  // An insertion sort: the list is nearly sorted from the last frame, so this is close to
  // one pass, and it keeps equal depths in their order.
  for (size_t i = 1; i < instances_.size(); ++i) {
    size_t j = i;
    // Strictly greater, so equal depths never swap: depths 0, 10, 10 become 10, 0, 10 and then 10,
    // 10, 0, with the two tens in their old order. Only the owning pointers move, so the
    // per-object lists stay valid.
    while (j > 0 && instances_[j]->depth > instances_[j - 1]->depth) {
      std::swap(instances_[j], instances_[j - 1]);
      --j;
    }
  }
}

void CRunningRoom::ScrollBackgrounds() {
  for (CRoom::CBackground &layer : Backgrounds) {
    layer.X += layer.HSpeed;
    layer.Y += layer.VSpeed;
  }
}
