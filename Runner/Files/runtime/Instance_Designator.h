#pragma once

#include <cstdint>

#include "runtime/Room_Running.h"
#include "script/Code_Value.h"

// The instances an object argument of a command or function designates in the current
// room: -3 every instance, an id (100000 and up) the instances with that id, 0 to 99999
// the instances of exactly that object (children not included), anything else none.
// Marked instances are visited too; the visitor decides. The counts are taken at the
// start, so instances added by the visitor are not visited.
//
// An id can name two instances for the rest of a step: a changed instance keeps its id
// on the new instance while the old one waits, marked, for the purge.
template <class Visit>
void ForEachDesignated(int32_t object, Visit visit) {
  CRunningRoom *room = CurrentRoom();
  if (!room) return;
  if (object == OwnerAll || object >= FirstInstanceId) {
    for (int i = 0, count = room->InstanceCount(); i < count; ++i) {
      CInstance *candidate = room->InstanceAt(i);
      if (object == OwnerAll || candidate->id == object)
        if (!visit(*candidate)) return;
    }
    return;
  }
  for (int i = 0, count = room->ObjectInstanceCount(object); i < count; ++i)
    if (!visit(*room->ObjectInstanceAt(object, i))) return;
}

// The first designated instance that passes the test, or none.
template <class Test>
CInstance *FirstDesignated(int32_t object, Test test) {
  CInstance *found = nullptr;
  ForEachDesignated(object, [&](CInstance &candidate) {
    if (!test(candidate)) return true;
    found = &candidate;
    return false;
  });
  return found;
}
