#include "runtime/Room_Running.h"

#include <algorithm>

namespace {
CRunningRoom *currentRoom = nullptr;
}

CRunningRoom *CurrentRoom() {
  return currentRoom;
}
void SetCurrentRoom(CRunningRoom *room) {
  currentRoom = room;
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

void CRunningRoom::Purge() {
  std::erase_if(instances_, [](const auto &instance) { return instance->Destroyed; });
  RebuildObjectLists(int(objectInstances_.size()));
}

void CRunningRoom::RebuildObjectLists(int objectCount) {
  objectInstances_.assign(size_t(objectCount), {});
  for (const auto &instance : instances_) {
    int object = instance->object_index;
    if (object >= 0 && object < objectCount)
      objectInstances_[size_t(object)].push_back(instance.get());
  }
}
