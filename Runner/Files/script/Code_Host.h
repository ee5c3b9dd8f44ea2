#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "script/Code_Value.h"
#include "script/Code_Variable.h"

// What the language knows of an instance: its own variables and whether it was destroyed.
// Everything else about it (position, sprite, events) belongs to the game that hosts the
// language and is reached through built-in variables and functions.
class CCode;

class CScriptInstance {
 public:
  CVariableList LocalVars;
  bool Destroyed = false;
};

// A borrowed callable for visits: no allocation, lives only during the call it is passed to.
template <class Signature>
class FunctionRef;
template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
 public:
  template <class Callable,
            class = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, FunctionRef>>>
  FunctionRef(Callable &&callable)  // NOLINT: implicit by design, like a function pointer
      : object_(const_cast<void *>(static_cast<const void *>(&callable))),
        call_([](void *object, Args... args) -> Result {
          return (*static_cast<std::remove_reference_t<Callable> *>(object))(
              std::forward<Args>(args)...);
        }) {}
  Result operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

 private:
  void *object_;
  Result (*call_)(void *, Args...);
};

// Called for each instance of a visit; false ends the visit.
using InstanceVisitor = FunctionRef<bool(CScriptInstance &)>;

// The game as the language sees it. The runtime implements it; the language never reaches
// rooms, instances, events or dialogs in any other way.
class IScriptHost {
 public:
  virtual ~IScriptHost() = default;

  // Names are resolved once, when code is compiled: a script's index, or a resource's
  // (object, sprite, sound, background, room, in that order); -1 when there is none.
  virtual int32_t FindScript(std::string_view name) const = 0;
  virtual int32_t FindResource(std::string_view name) const = 0;

  // The instance with that id, destroyed or not; null when there is none.
  virtual CScriptInstance *FindInstance(int32_t id) = 0;
  // Visits the instances of an object (owner 0 and up) or of the whole room (all) that
  // are not destroyed when their turn comes, in order. The count is taken at the start,
  // so instances created during the visit are not visited.
  virtual void VisitInstances(int32_t owner, InstanceVisitor visit) = 0;
  // The same list a position at a time, for a visit that cannot be one call (a with
  // statement's body runs as steps of its own): how many it holds when the visit begins,
  // and what stands at a position when its turn comes (null when the position is gone).
  virtual int32_t InstanceCount(int32_t owner) = 0;
  virtual CScriptInstance *InstanceAt(int32_t owner, int32_t position) = 0;

  // Runs a script like a function (the arguments go into the argument slots); false,
  // with `result` untouched, when the index names no script.
  virtual bool RunScript(int32_t index, CScriptInstance *self, CScriptInstance *other,
                         const RValue *arguments, int count, RValue &result) = 0;
  // The compiled code of a script, for calls that run it themselves exactly as RunScript
  // would (without the detour through the host); null sends the call through RunScript.
  virtual const CCode *ScriptCode(int32_t) { return nullptr; }

  // Shows an error in game code to the player (message as the code report made it).
  virtual void ReportError(const std::string &message, bool fatal) = 0;
};
