/*
 * Keeps two tables of named variables, global and per instance, each entry backed by a getter and
 * a setter. Registration appends an entry and records its name; LookUpBuiltInVariable turns a name
 * into an id, and the other calls find the entry from the id. The id alone tells the table: a
 * position for globals, 1000 plus a position for instance variables. The second half adds the
 * argument variables, which are ordinary global entries that ArgumentSlotRead can also reach
 * directly.
 */
#include "script/Variable_BuiltIn.h"

#include <unordered_map>
#include <vector>

#include "Support_Math.h"
#include "script/Code_State.h"
#include "script/Code_Variable.h"

namespace {

struct BuiltInEntry {
  std::string Name;
  BuiltInGetter Getter;
  // Register stores null here for a read-only entry, so Writable must be tested before a call.
  BuiltInSetter Setter;
  bool Writable;
  BuiltInInfo Info;
};

struct BuiltInTables {
  std::vector<BuiltInEntry> Globals;
  std::vector<BuiltInEntry> Instances;
  std::unordered_map<std::string, int32_t> Ids;  // the first entry of each name, globals first
};

// Built on first use, so registration works whatever the order in which other static objects are
// set up.
BuiltInTables &Tables() {
  static BuiltInTables tables;
  return tables;
}

void Register(std::vector<BuiltInEntry> &table, int32_t firstId, const std::string &name,
              BuiltInGetter getter, BuiltInSetter setter, bool writable, BuiltInInfo info) {
  // A full table drops the entry without a report; RegisterArgumentVariables notices by comparing
  // counts.
  if (table.size() >= size_t(MaxBuiltInVariables)) return;
  table.push_back({name, getter, writable ? setter : nullptr, writable, std::move(info)});
  // A global name hides an instance name registered earlier or later.
  int32_t id = firstId + int32_t(table.size()) - 1;
  // try_emplace keeps an id already there. Only a global that meets an instance id replaces it: a
  // name held by instance id 1003 and then registered as global 12 leads to 12. The hidden entry
  // can still be reached by its id.
  auto [it, added] = Tables().Ids.try_emplace(name, id);
  if (!added && firstId == 0 && it->second >= FirstInstanceBuiltInId) it->second = id;
}

// Null for ids in the gap between the tables and for the -1 of a failed lookup. The pointer holds
// only until the next registration, which may move the entries.
const BuiltInEntry *Entry(int32_t id) {
  BuiltInTables &tables = Tables();
  if (id >= 0 && id < int32_t(tables.Globals.size())) return &tables.Globals[size_t(id)];
  int32_t position = id - FirstInstanceBuiltInId;
  if (position >= 0 && position < int32_t(tables.Instances.size()))
    return &tables.Instances[size_t(position)];
  return nullptr;
}

bool IsInstanceId(int32_t id) {
  return id >= FirstInstanceBuiltInId;
}

}  // namespace

void RegisterGlobalVariable(const std::string &name, BuiltInGetter getter, BuiltInSetter setter,
                            bool writable, BuiltInInfo info) {
  Register(Tables().Globals, 0, name, getter, setter, writable, std::move(info));
}

void RegisterInstanceVariable(const std::string &name, BuiltInGetter getter, BuiltInSetter setter,
                              bool writable, BuiltInInfo info) {
  Register(Tables().Instances, FirstInstanceBuiltInId, name, getter, setter, writable,
           std::move(info));
}

int32_t LookUpBuiltInVariable(std::string_view name) {
  const auto &ids = Tables().Ids;
  auto it = ids.find(std::string(name));
  return it == ids.end() ? -1 : it->second;
}

int GlobalBuiltInCount() {
  return int(Tables().Globals.size());
}
int InstanceBuiltInCount() {
  return int(Tables().Instances.size());
}

const std::string &BuiltInVariableName(int32_t id) {
  // A static blank, because the function returns a reference that must outlive the call.
  static const std::string none;
  const BuiltInEntry *entry = Entry(id);
  return entry ? entry->Name : none;
}

const BuiltInInfo &BuiltInVariableInfo(int32_t id) {
  static const BuiltInInfo none;
  const BuiltInEntry *entry = Entry(id);
  return entry ? entry->Info : none;
}

bool BuiltInVariableWritable(int32_t id) {
  const BuiltInEntry *entry = Entry(id);
  return entry && entry->Writable;
}

bool GetBuiltInVariable(CScriptInstance *instance, int32_t id, int32_t index, RValue &out) {
  const BuiltInEntry *entry = Entry(id);
  // Globals work without an instance. On this early return `out` keeps its old value.
  if (!entry || (IsInstanceId(id) && !instance)) return false;
  return entry->Getter(instance, index, out);
}

bool SetBuiltInVariable(CScriptInstance *instance, int32_t id, int32_t index, const RValue &value) {
  const BuiltInEntry *entry = Entry(id);
  if (!entry || !entry->Writable || (IsInstanceId(id) && !instance)) return false;
  return entry->Setter(instance, index, value);
}

int32_t BuiltInInteger(const RValue &value) {
  return RealToInt(value.Real);
}

bool BuiltInFlag(const RValue &value) {
  return FlagTrue(value.Real);
}

namespace {

// `argument[i]` takes 0 for an index outside 0..9.
int SlotIndex(int32_t index) {
  return index >= 0 && index < ArgumentCount ? index : 0;
}

bool GetArgument(CScriptInstance *, int32_t index, RValue &out) {
  out = ArgumentSlots()[size_t(SlotIndex(index))];
  return true;
}

bool SetArgument(CScriptInstance *, int32_t index, const RValue &value) {
  ArgumentSlotToWrite(SlotIndex(index)) = value;
  return true;
}

// The slot number is a template argument because a plain function pointer can't carry it; the
// index from the code is ignored.
template <int N>
bool GetArgumentN(CScriptInstance *, int32_t, RValue &out) {
  out = ArgumentSlots()[N];
  return true;
}

template <int N>
bool SetArgumentN(CScriptInstance *, int32_t, const RValue &value) {
  ArgumentSlotToWrite(N) = value;
  return true;
}

int32_t firstArgumentId = -1;  // of argument, argument0..argument9 following

// The comma fold runs from left to right, which gives argument0, argument1 and so on consecutive
// ids. ArgumentSlotRead depends on that.
template <int... N>
void RegisterNumbered(std::integer_sequence<int, N...>) {
  (RegisterGlobalVariable("argument" + std::to_string(N), GetArgumentN<N>, SetArgumentN<N>, true,
                          {"value", ""}),
   ...);
}

}  // namespace

void RegisterArgumentVariables() {
  int32_t first = GlobalBuiltInCount();
  RegisterGlobalVariable("argument", GetArgument, SetArgument, true,
                         {"value", "0 to " + std::to_string(ArgumentCount - 1)});
  RegisterNumbered(std::make_integer_sequence<int, ArgumentCount>());
  // The first id is kept only if `argument` and all the numbered entries got in. Otherwise it
  // stays -1 and ArgumentSlotRead answers null, so its arithmetic never meets a partial block.
  if (GlobalBuiltInCount() == first + 1 + ArgumentCount) firstArgumentId = first;
}

const RValue *ArgumentSlotRead(int32_t id, int32_t index) {
  int32_t n = id - firstArgumentId;
  // The test for -1 matters: without it, id 3 would give n = 4 and pass for an argument variable.
  if (firstArgumentId < 0 || n < 0 || n > ArgumentCount) return nullptr;
  // With the block starting at 0, id 5 is argument4 and gives slot 4; id 0 is `argument` itself
  // and goes by the index.
  return &ArgumentSlots()[size_t(n == 0 ? SlotIndex(index) : n - 1)];
}
