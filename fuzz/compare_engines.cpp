// The program of steps and the one-pass walker run the same code, as statements and as
// an expression for the world's instance and as statements for no instance, each on a
// fresh and identical world: any difference in the result, the error record, the
// statement budget left or the variables (every instance's own, the globals, the argument
// slots) aborts.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Fuzz_World.h"
#include "Game_Prepare.h"
#include "oracle/Code_Walk.h"
#include "platform/headless/Headless_Platform.h"
#include "script/Code_Code.h"
#include "script/Code_Execute.h"
#include "script/Code_State.h"

namespace {

// Scripts the code may call: arguments, recursion, errors, exit, a skipped syntax error.
const char *const scriptSources[][2] = {
    {"scr_add", "return argument0 + argument1"},
    {"scr_rec", "if argument0 <= 0 return 0; return scr_rec(argument0 - 1) + 1"},
    {"scr_args", "argument1 = argument0 * 2; argument[3] = 'k'; return argument1 + argument[0]"},
    {"scr_err", "v = 1; return missing + 1"},
    {"scr_exit", "g = 3; exit; g = 4"},
    {"scr_self", "x += 1; with (other) y += 1; return self.x"},
    {"scr_skip", "if argument0 { a = ) } else return 4"},
};

// The game's host, noting reports of the nesting limits: how deep calls may nest
// depends on each engine's use of the machine's stack, so such runs are not compared.
class WatchingHost : public IScriptHost {
 public:
  explicit WatchingHost(IScriptHost &host) : host_(host) {}
  int32_t FindScript(std::string_view name) const override { return host_.FindScript(name); }
  int32_t FindResource(std::string_view name) const override { return host_.FindResource(name); }
  CScriptInstance *FindInstance(int32_t id) override { return host_.FindInstance(id); }
  void VisitInstances(int32_t owner, InstanceVisitor visit) override {
    host_.VisitInstances(owner, visit);
  }
  int32_t InstanceCount(int32_t owner) override { return host_.InstanceCount(owner); }
  CScriptInstance *InstanceAt(int32_t owner, int32_t position) override {
    return host_.InstanceAt(owner, position);
  }
  bool RunScript(int32_t index, CScriptInstance *self, CScriptInstance *other,
                 const RValue *arguments, int count, RValue &result) override {
    return host_.RunScript(index, self, other, arguments, count, result);
  }
  const CCode *ScriptCode(int32_t index) override { return host_.ScriptCode(index); }
  void ReportError(const std::string &message, bool fatal) override {
    StackLimited = StackLimited || fatal ||
                   message.find(NestingTooDeepMessage) != std::string::npos ||
                   message.find(CodeTooDeepMessage) != std::string::npos;
    host_.ReportError(message, fatal);
  }
  bool StackLimited = false;

 private:
  IScriptHost &host_;
};

struct Outcome {
  bool StackLimited = false;
  RValue Result;
  LastErrorRecord Error;
  uint64_t BudgetLeft = 0;
  std::vector<std::pair<int32_t, std::vector<RValue>>> Instances;  // id, then every element
  std::vector<RValue> Globals;
  std::vector<RValue> Arguments;
  std::vector<std::string> Dialogs;
};

void AddVariables(const CVariableList &list, std::vector<RValue> &into) {
  for (int i = 0; i < list.Count(); ++i) {
    into.push_back(RValue(double(list.At(i).NameId)));
    for (const RValue &value : list.At(i).Values) into.push_back(value);
  }
}

// `instance`: whether the code runs for the world's instance or, as a game's start-up
// expressions do, for none.
Outcome RunOnce(const std::string &text, bool expression, bool instance, CodeEngine engine) {
  HeadlessPlatform platform;  // a store of its own for each run
  // Files the code makes must not be seen by the other engine's run.
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("vantor-fuzz-engines-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);

  CInstance *self = MakeFuzzWorld();
  if (!instance) self = nullptr;
  CGameData &game = TheGame();
  int index = 0;
  for (const auto &source : scriptSources) {
    auto script = std::make_unique<CScript>();
    script->Source = source[1];
    game.Scripts.Set(index++, source[0], std::move(script));
  }
  CompileScripts(game);
  UseEngine(engine);

  std::unique_ptr<CCode> code = CCode::Compile(text);
  WatchingHost host(*ScriptState().Host);
  ScriptState().Host = &host;
  ScriptState().Nesting.StatementBudget = 20000;
  Outcome outcome;
  outcome.Result = expression ? code->Evaluate(self, self) : code->Run(self, self);
  outcome.StackLimited = host.StackLimited;
  outcome.BudgetLeft = ScriptState().Nesting.StatementBudget;
  ScriptState().Nesting.StatementBudget = UINT64_MAX;
  outcome.Error = LastError();
  for (int i = 0; CurrentRoom() && i < CurrentRoom()->InstanceCount(); ++i) {
    CInstance *instance = CurrentRoom()->InstanceAt(i);
    outcome.Instances.emplace_back(instance->Destroyed ? -instance->id : instance->id,
                                   std::vector<RValue>());
    AddVariables(instance->LocalVars, outcome.Instances.back().second);
  }
  AddVariables(ScriptState().Globals, outcome.Globals);
  for (const RValue &slot : ScriptState().Arguments) outcome.Arguments.push_back(slot);
  outcome.Dialogs = platform.Dialogs.Log;
  outcome.Dialogs.insert(outcome.Dialogs.end(), platform.Process.Log.begin(),
                         platform.Process.Log.end());
  ResetGameWorld(TheGame());
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(folder);
  return outcome;
}

bool Same(const RValue &a, const RValue &b) {
  bool reals = a.Real == b.Real || (std::isnan(a.Real) && std::isnan(b.Real));
  return a.Kind == b.Kind && reals && a.Str == b.Str && a.Owner == b.Owner &&
         a.VarId == b.VarId && a.Index == b.Index;
}

bool Same(const std::vector<RValue> &a, const std::vector<RValue> &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!Same(a[i], b[i])) return false;
  return true;
}

[[noreturn]] void Differ(const char *what, bool expression, bool instance) {
  std::fprintf(stderr, "The engines differ (%s) running the code as %s%s.\n", what,
               expression ? "an expression" : "statements", instance ? "" : " for no instance");
  std::abort();
}

// How deep calls may nest depends on each engine's use of the machine's stack.
bool StackLimited(const Outcome &outcome) {
  return outcome.StackLimited ||
         (outcome.Error.Flag && (outcome.Error.Message == NestingTooDeepMessage ||
                                 outcome.Error.Message == CodeTooDeepMessage));
}

void Compare(const std::string &text, bool expression, bool instance) {
  Outcome walked = RunOnce(text, expression, instance, CodeEngine::Walker);
  Outcome compiled = RunOnce(text, expression, instance, CodeEngine::Program);
  if (StackLimited(walked) || StackLimited(compiled)) return;
  const LastErrorRecord &a = walked.Error, &b = compiled.Error;
  if (a.Flag != b.Flag || a.Message != b.Message || a.Line != b.Line || a.Column != b.Column ||
      a.LineText != b.LineText)
    Differ("error record", expression, instance);
  if (!Same(walked.Result, compiled.Result)) Differ("result", expression, instance);
  if (walked.BudgetLeft != compiled.BudgetLeft) Differ("statements counted", expression, instance);
  if (walked.Instances.size() != compiled.Instances.size())
    Differ("instances", expression, instance);
  for (size_t i = 0; i < walked.Instances.size(); ++i)
    if (walked.Instances[i].first != compiled.Instances[i].first ||
        !Same(walked.Instances[i].second, compiled.Instances[i].second))
      Differ("instance variables", expression, instance);
  if (!Same(walked.Globals, compiled.Globals)) Differ("globals", expression, instance);
  if (!Same(walked.Arguments, compiled.Arguments)) Differ("argument slots", expression, instance);
  if (walked.Dialogs != compiled.Dialogs) Differ("messages", expression, instance);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  Compare(text, false, true);
  Compare(text, true, true);
  Compare(text, false, false);
  return 0;
}
