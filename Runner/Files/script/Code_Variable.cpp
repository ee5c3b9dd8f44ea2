#include "script/Code_Variable.h"

#include <unordered_map>

#include "Support_Stream.h"
#include "platform/Platform.h"

void CVariable::Set(int32_t index, RValue value) {
  if (index < 0 || index >= VariableArraySize) return;
  if (size_t(index) >= Values.size()) Values.resize(size_t(index) + 1);
  Values[size_t(index)] = std::move(value);
}

namespace {

void WriteValue(CStream &stream, const RValue &value) {
  stream.WriteInt(value.Kind);
  stream.WriteReal(value.Real);
  stream.WriteString(value.Str);
  stream.WriteInt(value.Owner);
  stream.WriteInt(value.VarId);
  stream.WriteInt(value.Index);
}

RValue ReadValue(CStream &stream) {
  RValue value;
  value.Kind = stream.ReadInt();
  value.Real = stream.ReadReal();
  value.Str = stream.ReadString();
  value.Owner = stream.ReadInt();
  value.VarId = stream.ReadInt();
  value.Index = stream.ReadInt();
  return value;
}

}  // namespace

void CVariable::Write(CStream &stream) const {
  stream.WriteInt(NameId);
  stream.WriteInt(int32_t(Values.size()));
  for (const RValue &value : Values) WriteValue(stream, value);
}

void CVariable::Read(CStream &stream) {
  NameId = stream.ReadInt();
  int32_t count = stream.ReadInt();
  // Grown element by element: a count larger than the data ends in a stream error
  // instead of a huge allocation.
  Values.clear();
  for (int32_t i = 0; i < count; ++i) Values.push_back(ReadValue(stream));
}

CVariable &CVariableList::Add(int32_t id) {
  variables_.emplace_back();
  variables_.back().NameId = id;
  if (variables_.size() > SearchedCount) {
    // The first variable beyond the searched ones indexes all; later ones add themselves.
    // An id read from a saved game twice keeps its first position, as a search would find.
    if (positions_.empty())
      for (size_t i = 0; i < variables_.size(); ++i)
        positions_.try_emplace(variables_[i].NameId, int32_t(i));
    else
      positions_.try_emplace(id, int32_t(variables_.size() - 1));
  }
  return variables_.back();
}

void CVariableList::Set(int32_t id, int32_t index, RValue value) {
  CVariable *variable = Find(id);
  if (!variable) variable = &Add(id);
  variable->Set(index, std::move(value));
}

void CVariableList::Write(CStream &stream) const {
  stream.WriteInt(400);
  stream.WriteInt(Count());
  for (const CVariable &variable : variables_) variable.Write(stream);
}

void CVariableList::Read(CStream &stream) {
  Clear();
  if (stream.ReadInt() != 400) {
    ShowMessage("Internal error in variable version.");
    return;
  }
  int32_t count = stream.ReadInt();
  for (int32_t i = 0; i < count; ++i) {
    CVariable variable;
    variable.Read(stream);
    Add(variable.NameId) = std::move(variable);
  }
}

CVariable *CVariableList::FindAndHint(int32_t id, int32_t &hint) {
  CVariable *found = Find(id);
  if (found) hint = int32_t(found - variables_.data());
  return found;
}
