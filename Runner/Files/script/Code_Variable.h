#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/Code_Value.h"

class CStream;

// The highest element of a variable that can be written is 31999.
constexpr int32_t VariableArraySize = 32000;

// One named variable: element 0 is the plain variable, further elements make it an array.
class CVariable {
 public:
  int32_t NameId = 0;
  std::vector<RValue> Values{RValue()};

  // A copy of the element; the real 0 for an element that does not exist.
  RValue Get(int32_t index) const {
    return index >= 0 && size_t(index) < Values.size() ? Values[size_t(index)] : RValue();
  }
  // Grows the array up to the element when needed; an index outside 0..31999 is ignored.
  void Set(int32_t index, RValue value);
  void Write(CStream &stream) const;
  void Read(CStream &stream);
};

// The global variables, and each instance's own ones, in the order they were created (the
// order a saved game keeps). Short lists are searched; longer ones also keep an index by id,
// so that a game with very many variables finds each in constant time.
class CVariableList {
 public:
  int Count() const { return int(variables_.size()); }
  const CVariable &At(int position) const { return variables_[size_t(position)]; }

  // The variable with that id, or null. Valid until a variable is added.
  CVariable *Find(int32_t id) {
    if (variables_.size() <= SearchedCount) {
      for (CVariable &variable : variables_)
        if (variable.NameId == id) return &variable;
      return nullptr;
    }
    auto found = positions_.find(id);
    return found == positions_.end() ? nullptr : &variables_[size_t(found->second)];
  }
  const CVariable *Find(int32_t id) const { return const_cast<CVariableList *>(this)->Find(id); }
  // As Find, first trying the position in `hint` (any number), which is set to where the
  // variable was found: code that names a variable finds it in one step the next time.
  CVariable *Find(int32_t id, int32_t &hint) {
    if (size_t(hint) < variables_.size() && variables_[size_t(hint)].NameId == id)
      return &variables_[size_t(hint)];
    return FindAndHint(id, hint);
  }

  // False, leaving `out` untouched, when there is no variable with that id.
  bool Get(int32_t id, int32_t index, RValue &out) const {
    const CVariable *variable = Find(id);
    if (!variable) return false;
    if (index >= 0 && size_t(index) < variable->Values.size())
      out = variable->Values[size_t(index)];
    else
      out = RValue();
    return true;
  }
  // Creates the variable when missing, even when the index is out of range.
  void Set(int32_t id, int32_t index, RValue value);
  void Clear() {
    variables_.clear();
    positions_.clear();
  }
  // The "Internal error in variable version." message on a wrong version, the list left empty.
  void Write(CStream &stream) const;
  void Read(CStream &stream);

 private:
  // Up to this many variables a search is quicker than the index.
  static constexpr size_t SearchedCount = 8;
  CVariable &Add(int32_t id);
  // Out of line: the hint's miss is rare, and its search would weigh on every caller.
  CVariable *FindAndHint(int32_t id, int32_t &hint);

  std::vector<CVariable> variables_;
  std::unordered_map<int32_t, int32_t> positions_;  // id to position, beyond SearchedCount
};

// The ten argument slots argument0..argument9 through which a script gets its arguments.
constexpr int ArgumentCount = 10;
using ArgumentArray = std::array<RValue, ArgumentCount>;
