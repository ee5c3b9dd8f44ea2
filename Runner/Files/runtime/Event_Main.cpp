/*
 * Performs events: looks up the event for an object, then interprets its list of actions one
 * statement at a time. PerformObjectEvent does the lookup, notes the event in the shared
 * running-event record, calls the observer and hands the list to ActionListRun, which finds each
 * action's routine in a table indexed by action number. The other Perform functions end up there
 * too, so an action that performs another event nests a whole new run. The table has to be filled
 * before events run, since an entry left at its default does nothing.
 */
#include "runtime/Event_Main.h"

#include <array>

#include "Game_Data.h"
#include "Support_Math.h"
#include "platform/Platform.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Game.h"
#include "script/Code_Code.h"
#include "script/Code_State.h"
#include "script/Code_Variable.h"

namespace {

constexpr int ExitAction = 24;
constexpr int ElseAction = 31;
constexpr int BlockStartAction = 32;
constexpr int BlockEndAction = 33;
constexpr int RepeatAction = 59;
// Returned through every level of the list once an exit action ran.
constexpr int ExitIndex = 1000000;

bool DefaultAction(CInstance *, CInstance *, const CAction &) {
  return true;
}

struct ActionEntry {
  bool Question = false;
  bool UsesAppliesTo = false;
  ActionRoutine Routine = DefaultAction;
  std::string Name;
  std::vector<ArgumentInfo> Arguments;
};

std::array<ActionEntry, ActionTableSize> &ActionTable() {
  static std::array<ActionEntry, ActionTableSize> table;
  return table;
}

// A number outside the table gets a default entry, so an unknown action is passed over as a plain
// one instead of ending the event.
const ActionEntry &EntryOf(const CAction &action) {
  static const ActionEntry none;
  int id = action.ActionId;
  return id >= 0 && id < ActionTableSize ? ActionTable()[size_t(id)] : none;
}

EventObserver &Observer() {
  static EventObserver observer;
  return observer;
}

// Runs the routine for the instances the action applies to. A question answers true only
// when every instance answers true (so also when there are none).
bool RunForTargets(const ActionEntry &entry, const CAction &action, CInstance *self,
                   CInstance *other) {
  if (!entry.UsesAppliesTo || action.AppliesTo == -1) return entry.Routine(self, other, action);
  // The roles are swapped: the routine runs with `other` as its self and finds the original
  // instance as its other.
  if (action.AppliesTo == -2) return entry.Routine(other, self, action);
  int object = action.AppliesTo;
  CRunningRoom *room = CurrentRoom();
  if (object < 0 || !room || !CurrentGame().Objects.Exists(object)) return true;
  // The count is taken once. A routine that creates instances of the same object would otherwise
  // lengthen its own walk without end.
  for (int i = 0, count = room->ObjectInstanceCount(object); i < count; ++i) {
    CInstance *target = room->ObjectInstanceAt(object, i);
    if (!target || target->Destroyed) continue;
    // The first false ends the walk; the remaining instances are not asked.
    if (!entry.Routine(target, other, action)) return false;
  }
  return true;
}

class ActionListRun {
 public:
  ActionListRun(const CEvent &event, CInstance *self, CInstance *other)
      : event_(event), self_(self), other_(other), length_(event.ActionCount()) {}

  // An exit ends this loop because ExitIndex lies beyond the list's length, which must stay below
  // it. Only this list is left: an enclosing event goes on with its own actions.
  void Run() {
    int i = 0;
    while (i < length_) i = Statement(false, i);
  }

 private:
  int Id(int i) const { return event_.Get(i)->ActionId; }

  // Handles the statement that starts at action i; gives the index after it, or the exit
  // index.
  int Statement(bool skip, int i) {
    // A question, else or repeat that ends the list controls an empty statement.
    if (i >= length_) return i;
    const CAction &action = *event_.Get(i);
    if (action.ActionId == BlockStartAction) {
      int j = i + 1;
      while (j < length_ && Id(j) != BlockEndAction) {
        j = Statement(skip, j);
        if (j == ExitIndex) return ExitIndex;
      }
      // Steps over the block end. For a block that is never closed this gives length_ + 1, so
      // callers must compare with < or >=, not for equality.
      return j + 1;
    }
    const ActionEntry &entry = EntryOf(action);
    // Else and repeat are registered as questions too, so skipping one also skips the statement it
    // controls.
    if (skip) return entry.Question ? Statement(true, i + 1) : i + 1;
    // Actions without code count no statements, and may loop (a room change, a repeat).
    CheckInterrupt();
    RunningEventRecord &record = RunningEvent();
    if (action.ActionId == RepeatAction) {
      record.ActionIndex = i;
      const CCode *count = action.ArgumentCode(0);
      int32_t n = count ? RealToInt(count->Evaluate(self_, other_).Real) : 0;
      for (int32_t k = 0; k < n; ++k) {
        CheckInterrupt();  // also when nothing follows to repeat
        if (Statement(false, i + 1) == ExitIndex) return ExitIndex;
      }
      // Runs nothing, only finds where the repeated statement ends: for a repeat at 4 and a block
      // from 5 to 8 it gives 9. With a count of zero or less this is all that happens.
      return Statement(true, i + 1);
    }
    if (entry.Question) {
      record.ActionIndex = i;
      bool answer = RunForTargets(entry, action, self_, other_);
      // Both branches are walked, one of them skipping, to learn where they end. With a question
      // at 0, an action at 1, else at 2 and an action at 3, a true answer runs 1 and skips 3, a
      // false one skips 1 and runs 3; both give 4.
      int j = Statement(!answer, i + 1);
      if (j == ExitIndex) return ExitIndex;
      if (j < length_ && Id(j) == ElseAction) return Statement(answer, j + 1);
      return j;
    }
    record.ActionIndex = i;
    if (action.ActionId == ExitAction) return ExitIndex;
    RunForTargets(entry, action, self_, other_);
    return i + 1;
  }

  const CEvent &event_;
  CInstance *self_;
  CInstance *other_;
  int length_;
};

}  // namespace

RunningEventRecord &RunningEvent() {
  static RunningEventRecord record;
  return record;
}

void ResetActionTable() {
  ActionTable().fill(ActionEntry());
}

void RegisterAction(int number, bool question, bool usesAppliesTo, ActionRoutine routine,
                    const char *name, const char *arguments) {
  if (number < 0 || number >= ActionTableSize) {
    ShowMessage("Internal Error: Adding undefined action function.");
    return;
  }
  // A null routine becomes the default one, so RunForTargets can call Routine without a check.
  ActionTable()[size_t(number)] = {question, usesAppliesTo, routine ? routine : DefaultAction, name,
                                   ParseArgumentList(arguments)};
}

const std::string &ActionName(int number) {
  static const std::string none;
  return number >= 0 && number < ActionTableSize ? ActionTable()[size_t(number)].Name : none;
}

const std::vector<ArgumentInfo> &ActionArgumentList(int number) {
  static const std::vector<ArgumentInfo> none;
  return number >= 0 && number < ActionTableSize ? ActionTable()[size_t(number)].Arguments : none;
}

bool ActionIsQuestion(int number) {
  return number >= 0 && number < ActionTableSize && ActionTable()[size_t(number)].Question;
}

bool ActionUsesAppliesTo(int number) {
  return number >= 0 && number < ActionTableSize && ActionTable()[size_t(number)].UsesAppliesTo;
}

void SetEventObserver(EventObserver observer) {
  Observer() = std::move(observer);
}

void PerformObjectEvent(CInstance *instance, CInstance *other, int object, int kind, int number) {
  if (!instance) return;
  FoundEvent found = FindEvent(CurrentGame().Objects, object, kind, number);
  if (!found.Event) return;
  RunningEventRecord &record = RunningEvent();
  RunningEventRecord saved = record;
  // The object that owns the event, possibly an ancestor of the instance's object.
  // PerformInheritedEvent climbs from here; starting from the instance's own object it could find
  // the same event again.
  record.Object = found.Object;
  record.Kind = kind;
  record.Number = found.Number;
  record.Instance = instance;
  // Called after the record is filled, so an observer that reads RunningEvent sees this event.
  if (Observer()) Observer()(*instance, kind, found.Number);
  ActionListRun(*found.Event, instance, other).Run();
  record.Object = saved.Object;
  record.Kind = saved.Kind;
  record.Number = saved.Number;
  record.Instance = saved.Instance;
}

void PerformEvent(CInstance *instance, CInstance *other, int kind, int number) {
  if (!instance) return;
  PerformObjectEvent(instance, other, instance->object_index, kind, number);
}

void PerformEventForAll(int kind, int number) {
  CRunningRoom *room = CurrentRoom();
  if (!room) return;
  for (int i = 0, count = room->InstanceCount(); i < count; ++i) {
    // The room may have been left by an event of this walk (a load); stop then.
    if (CurrentRoom() != room) return;
    CInstance *instance = room->InstanceAt(i);
    if (instance && !instance->Destroyed) PerformEvent(instance, instance, kind, number);
  }
}

void PerformInheritedEvent(CInstance *instance, CInstance *other) {
  const CObjectList &objects = CurrentGame().Objects;
  const RunningEventRecord &record = RunningEvent();
  const CObject *object = objects.Get(record.Object);
  if (!object || !objects.Exists(object->ParentIndex)) return;
  // Kind and number are passed by value, so the nested call may overwrite the record they came
  // from.
  PerformObjectEvent(instance, other, object->ParentIndex, record.Kind, record.Number);
}
