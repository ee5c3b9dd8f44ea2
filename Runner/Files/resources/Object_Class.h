#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Resource_List.h"

class CCode;

// Event kinds; the number within a kind is given by the table of the kind.
enum EventKind : int32_t {
  ev_create = 0,
  ev_destroy = 1,
  ev_alarm = 2,
  ev_step = 3,
  ev_collision = 4,
  ev_keyboard = 5,
  ev_mouse = 6,
  ev_other = 7,
  ev_draw = 8,
};
constexpr int EventKindCount = 9;
constexpr int MaxActionArguments = 8;
// The set-variable action: its code is "argument 0 = argument 1" (or +=).
constexpr int32_t SetVariableActionId = 35;

class CAction {
 public:
  int32_t ActionId = 0;
  int32_t AppliesTo = -1;
  bool Relative = false;
  // The argument texts as stored; at most eight.
  std::vector<std::string> Arguments;
  // The compiled arguments, made by the language when the game is prepared; shared, so
  // that this layer keeps them without knowing what compiled code is.
  std::array<std::shared_ptr<const CCode>, MaxActionArguments> ArgumentCodes;

  bool Load(CStream &stream);
  void Save(CStream &stream) const;
  // The text of argument `index`; empty outside 0..7 or beyond the stored ones.
  const std::string &ArgumentText(int index) const;
  // The compiled argument `index`; none outside 0..7 or before compiling.
  const CCode *ArgumentCode(int index) const;
};

class CEvent {
 public:
  std::vector<std::unique_ptr<CAction>> Actions;

  bool Load(CStream &stream);
  void Save(CStream &stream) const;
  void Clear() { Actions.clear(); }
  int ActionCount() const { return int(Actions.size()); }
  CAction *Get(int index) const {
    return index >= 0 && index < ActionCount() ? Actions[size_t(index)].get() : nullptr;
  }
  bool Exists() const { return !Actions.empty(); }
};

class CObject {
 public:
  int32_t SpriteIndex = -1;
  bool Solid = false;
  bool Visible = true;
  int32_t Depth = 0;
  bool Persistent = false;
  int32_t ParentIndex = -1;
  int32_t MaskIndex = -1;
  // Per kind, the events by number. A map stands in for the grown-on-demand array: the
  // slots in between hold empty events, which no lookup can see, and a huge number in a
  // file cannot make us allocate a huge array.
  std::array<std::map<int32_t, CEvent>, EventKindCount> Events;

  bool Load(CStream &stream);
  void Save(CStream &stream) const;

  // The event of that kind and number, made when missing; none for a kind outside 0..8.
  CEvent *GetEvent(int kind, int number);
  // The object's own event when it has at least one action.
  const CEvent *OwnEvent(int kind, int number) const;
};

class CObjectList : public ResourceList<CObject> {
 public:
  // The object's name, or "<undefined>" for an index out of range or an empty entry.
  std::string Name(int index) const;
};

struct FoundEvent {
  const CEvent *Event = nullptr;
  int32_t Object = -1;  // the object the event was found in
  int32_t Number = -1;  // the number it was found under
};

// The event that applies to `object` for `kind` and `number`, through the parent chain
// (and for collisions, through the other object's parents). A chain that loops ends the
// search there instead of going round for ever.
FoundEvent FindEvent(const CObjectList &objects, int object, int kind, int number);

// True when the object or an ancestor has an event of that kind with at least one action.
bool HasEventKind(const CObjectList &objects, int object, int kind);
