/*
 * Loads and saves objects with their events and actions, and finds which event applies to an
 * object. Loading nests: CObject::Load reads its fields and then hands each event to CEvent::Load,
 * which hands each action to CAction::Load; a false from any level stops the whole load and leaves
 * what was read so far. FindEvent and HasEventKind work on the finished list, follow ParentIndex
 * from object to object, and count an event only when it holds an action.
 */
#include "resources/Object_Class.h"

#include <algorithm>
#include <array>
#include <utility>

bool CAction::Load(CStream &stream) {
  *this = CAction();
  if (stream.ReadInt() != 400) return false;
  ActionId = stream.ReadInt();
  AppliesTo = stream.ReadInt();
  Relative = stream.ReadBool();
  int32_t count = stream.ReadInt();
  // A negative count passes and simply gives no arguments; the upper bound keeps the texts in step
  // with the eight slots of ArgumentCodes.
  if (count > MaxActionArguments) return false;
  for (int32_t i = 0; i < count; ++i) Arguments.push_back(stream.ReadString());
  return true;
}

void CAction::Save(CStream &stream) const {
  stream.WriteInt(400);
  stream.WriteInt(ActionId);
  stream.WriteInt(AppliesTo);
  stream.WriteBool(Relative);
  stream.WriteInt(int32_t(Arguments.size()));
  for (const auto &argument : Arguments) stream.WriteString(argument);
}

const std::string &CAction::ArgumentText(int index) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string empty;
  if (index < 0 || size_t(index) >= Arguments.size()) return empty;
  return Arguments[size_t(index)];
}

const CCode *CAction::ArgumentCode(int index) const {
  return index >= 0 && index < MaxActionArguments ? ArgumentCodes[size_t(index)].get() : nullptr;
}

bool CEvent::Load(CStream &stream) {
  Clear();
  if (stream.ReadInt() != 400) return false;
  int32_t count = stream.ReadInt();
  for (int32_t i = 0; i < count; ++i) {
    auto action = std::make_unique<CAction>();
    if (!action->Load(stream)) return false;
    Actions.push_back(std::move(action));
  }
  return true;
}

void CEvent::Save(CStream &stream) const {
  stream.WriteInt(400);
  stream.WriteInt(ActionCount());
  for (const auto &action : Actions) action->Save(stream);
}

bool CObject::Load(CStream &stream) {
  *this = CObject();
  if (stream.ReadInt() != 400) return false;
  SpriteIndex = stream.ReadInt();
  Solid = stream.ReadBool();
  Visible = stream.ReadBool();
  Depth = stream.ReadInt();
  Persistent = stream.ReadBool();
  ParentIndex = stream.ReadInt();
  MaskIndex = stream.ReadInt();
  // Each kind is a run of number and event pairs closed by a negative number: 0, event, 3, event,
  // -1 gives events 0 and 3. A number that comes twice keeps the later event, since CEvent::Load
  // clears first.
  for (int kind = 0; kind < EventKindCount; ++kind) {
    for (;;) {
      int32_t number = stream.ReadInt();
      if (number < 0) break;
      if (!GetEvent(kind, number)->Load(stream)) return false;
    }
  }
  return true;
}

void CObject::Save(CStream &stream) const {
  stream.WriteInt(400);
  stream.WriteInt(SpriteIndex);
  stream.WriteBool(Solid);
  stream.WriteBool(Visible);
  stream.WriteInt(Depth);
  stream.WriteBool(Persistent);
  stream.WriteInt(ParentIndex);
  stream.WriteInt(MaskIndex);
  for (const auto &events : Events) {
    for (const auto &[number, event] : events) {
      // OwnEvent treats an empty event as absent, so leaving it out loses nothing a lookup could
      // see.
      if (!event.Exists()) continue;
      stream.WriteInt(number);
      event.Save(stream);
    }
    stream.WriteInt(-1);
  }
}

CEvent *CObject::GetEvent(int kind, int number) {
  if (kind < 0 || kind >= EventKindCount) return nullptr;
  // A missing event is created by [] here; the pointer stays good as other events are added,
  // because map nodes do not move.
  return &Events[size_t(kind)][number];
}

const CEvent *CObject::OwnEvent(int kind, int number) const {
  if (kind < 0 || kind >= EventKindCount || number < 0) return nullptr;
  const auto &events = Events[size_t(kind)];
  auto it = events.find(number);
  return it != events.end() && it->second.Exists() ? &it->second : nullptr;
}

std::string CObjectList::Name(int index) const {
  return Exists(index) ? NameOf(index) : std::string("<undefined>");
}

namespace {

class EventSearch {
 public:
  EventSearch(const CObjectList &objects, int kind) : objects_(objects), kind_(kind) {}

  // Depth first in the fixed order: own event, the parent's, then (collisions only) the
  // same object with the other object's parent. A pair already searched cannot succeed a
  // second time, so it is skipped; that also ends chains that loop, and keeps deep
  // hierarchies from making the search exponential.
  FoundEvent Find(int object, int number) {
    if (!objects_.Exists(object)) return {};
    std::pair<int, int> pair{object, number};
    if (Tried(pair)) return {};
    if (const CEvent *own = objects_.Get(object)->OwnEvent(kind_, number))
      return {own, object, number};
    int parent = objects_.Get(object)->ParentIndex;
    if (objects_.Exists(parent)) {
      FoundEvent found = Find(parent, number);
      if (found.Event) return found;
    }
    // With object 5 (parent 2) meeting 7 (parent 3), neither parent having one of its own and no
    // event found, the pairs run (5,7), (2,7), (2,3), (5,3); the last would go on to (2,3) again,
    // which Tried cuts off.
    if (kind_ == ev_collision && objects_.Exists(number)) {
      int otherParent = objects_.Get(number)->ParentIndex;
      if (objects_.Exists(otherParent)) return Find(object, otherParent);
    }
    return {};
  }

 private:
  // Marks the pair tried; true when it was already. Most searches end at the first object, so
  // the first pairs are kept without allocating: every event performed starts a search.
  bool Tried(const std::pair<int, int> &pair) {
    // count_ keeps growing past the array's size, so min limits the search to slots that are
    // filled.
    auto first = firstTried_.begin(), last = first + std::min(count_, firstTried_.size());
    if (std::find(first, last, pair) != last ||
        std::find(moreTried_.begin(), moreTried_.end(), pair) != moreTried_.end())
      return true;
    if (count_ < firstTried_.size())
      firstTried_[count_] = pair;
    else
      moreTried_.push_back(pair);
    ++count_;
    return false;
  }

  const CObjectList &objects_;
  int kind_;
  std::array<std::pair<int, int>, 8> firstTried_;
  size_t count_ = 0;
  std::vector<std::pair<int, int>> moreTried_;
};

}  // namespace

FoundEvent FindEvent(const CObjectList &objects, int object, int kind, int number) {
  if (kind < 0 || kind >= EventKindCount) return {};
  return EventSearch(objects, kind).Find(object, number);
}

bool HasEventKind(const CObjectList &objects, int object, int kind) {
  if (kind < 0 || kind >= EventKindCount) return false;
  // At most one visit per object, so a looping parent chain ends.
  for (int steps = 0; steps <= objects.Count() && objects.Exists(object); ++steps) {
    const CObject *o = objects.Get(object);
    // An empty event may sit in the map, made by GetEvent, so the map's size proves nothing.
    for (const auto &[number, event] : o->Events[size_t(kind)])
      if (event.Exists()) return true;
    object = o->ParentIndex;
  }
  return false;
}
