#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Support_Stream.h"

// The indexed table of one kind of named resource. An entry may be empty (the resource
// was deleted in the authoring tool and its index stays reserved); every lookup treats
// an empty entry like an index out of range.
// The entry a list's load was at: its index and, once read, its name; -1 before the
// first entry (the list's own header).
struct ResourcePlace {
  int32_t Index = -1;
  std::string Name;
};

template <class T>
class ResourceList {
 public:
  void Clear() {
    items_.clear();
    names_.clear();
  }

  // Reads a resource-list section. The entry count is the stored count divided by the
  // header's mode word when that word is positive. A record that fails ends the section;
  // the entries read before it stay. Stream errors (a file that ends early) propagate.
  // `place` follows the entry being read, so that a failure can say where it happened.
  bool Load(CStream &stream, int32_t modeWord, ResourcePlace *place = nullptr) {
    Clear();
    ResourcePlace ignored;
    if (!place) place = &ignored;
    *place = ResourcePlace();
    if (stream.ReadInt() != 400) return false;
    int32_t count = stream.ReadInt();
    if (modeWord > 0) count /= modeWord;
    if (count < 0) return false;  // no list can hold a negative number of entries
    // Each entry takes at least four bytes, so a count the file cannot hold is refused
    // before it can make us reserve absurd amounts of memory. Reading on would run past
    // the end, so it fails the same way: as a file that ends early (silently, even in
    // the sounds section, which shows a message only for a record that fails).
    if (size_t(count) > stream.Remaining() / 4) throw StreamError("the file ends inside a list");
    Resize(count);
    for (int32_t i = 0; i < count; ++i) {
      place->Index = i;
      place->Name.clear();
      if (!stream.ReadBool()) continue;
      names_[i] = stream.ReadString();
      place->Name = names_[i];
      auto item = std::make_unique<T>();
      if (!item->Load(stream)) {
        names_[i].clear();
        return false;
      }
      items_[i] = std::move(item);
    }
    return true;
  }

  int Count() const { return int(items_.size()); }
  bool Exists(int index) const { return index >= 0 && index < Count() && items_[index]; }
  T *Get(int index) const { return Exists(index) ? items_[index].get() : nullptr; }

  // Exact, case-sensitive comparison; empty entries never match.
  int FindByName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i)
      if (items_[i] && names_[i] == name) return i;
    return -1;
  }

  // The stored name of an entry; empty for an empty entry or an index out of range.
  const std::string &NameOf(int index) const {
    static const std::string empty;
    return Exists(index) ? names_[index] : empty;
  }

  // For building lists in code (the pack tool, tests).
  void Resize(int count) {
    items_.resize(size_t(count));
    names_.resize(size_t(count));
  }
  void Set(int index, std::string name, std::unique_ptr<T> item) {
    if (index >= Count()) Resize(index + 1);
    names_[index] = item ? std::move(name) : std::string();
    items_[index] = std::move(item);
  }

 private:
  std::vector<std::unique_ptr<T>> items_;
  std::vector<std::string> names_;
};
