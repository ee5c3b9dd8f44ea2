#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script/Function_Registry.h"

class CAction;
class CInstance;

// The event being performed: the object in whose table it was found, its kind and number
// as matched, and the index of the action most recently started. Read by the error report
// and the event variables; saved and restored around nested events (the action index is
// not).
struct RunningEventRecord {
  int32_t Object = 0;
  int32_t Kind = 0;
  int32_t Number = 0;
  int32_t ActionIndex = 0;
  const CInstance *Instance = nullptr;  // performing it; none outside events
};

RunningEventRecord &RunningEvent();

// Performs the event of the instance's own object (or an ancestor's) on the instance;
// nothing when the instance is null or no such event exists.
void PerformEvent(CInstance *instance, CInstance *other, int kind, int number);
// The same with the search starting at `object`.
void PerformObjectEvent(CInstance *instance, CInstance *other, int object, int kind, int number);
// On every instance of the current room that is not marked, each as its own other; the
// instances added meanwhile are not visited.
void PerformEventForAll(int kind, int number);
// The event of the parent of the running event's object, with the running kind and number.
void PerformInheritedEvent(CInstance *instance, CInstance *other);

// An action routine: the answer of a question; plain actions answer true.
using ActionRoutine = bool (*)(CInstance *self, CInstance *other, const CAction &action);
constexpr int ActionTableSize = 201;
// Every entry back to a plain action that does nothing.
void ResetActionTable();
// Shows "Internal Error: Adding undefined action function." for a number outside 0..200.
// `name` and `arguments` ("x:real y:real", as for functions) tell authors what the action
// does with which of its stored arguments; `vnt check` reads the kinds too.
void RegisterAction(int number, bool question, bool usesAppliesTo, ActionRoutine routine,
                    const char *name = "", const char *arguments = "");
// How the interpreter treats an action number; false for numbers outside the table.
bool ActionIsQuestion(int number);
bool ActionUsesAppliesTo(int number);
// As registered; the empty name and no arguments for a number that has no action.
const std::string &ActionName(int number);
const std::vector<ArgumentInfo> &ActionArgumentList(int number);

// Called for every event performed, nested ones included, before its actions run, with
// the kind and the number under which it was found. For tracing a run.
using EventObserver = std::function<void(const CInstance &instance, int kind, int number)>;
void SetEventObserver(EventObserver observer);
