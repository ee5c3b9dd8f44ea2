// The interpreter on the loops games spend their time in. Each run checks its result, so a
// fast wrong answer cannot pass for a figure.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Game_Data.h"
#include "Game_Prepare.h"
#include "Runner_Register.h"
#include "runtime/Instance_Class.h"
#include "script/Code_Code.h"
#include "script/Code_Execute.h"
#include "script/Code_State.h"

namespace {

// Times the interpreter on script texts. World gives each benchmark its own game, with the
// built-ins registered and a compiled script fib, and is set up before the text is compiled.
// RunAndExpect compiles a text once, then times repeated runs on one instance and checks each
// result; ManyVariables does likewise, but with a new instance for each run.
struct World {
  CGameData game;
  CInstance self;

  World() {
    RegisterBuiltIns();
    auto fib = std::make_unique<CScript>();
    fib->Source =
        "if argument0 < 2 return argument0; return fib(argument0 - 1) + fib(argument0 - 2)";
    game.Scripts.Set(0, "fib", std::move(fib));
    InitializeLanguageState(game);
    CompileScripts(game);
  }
  // Sets the language state up again for the shared game, since this one is about to go.
  ~World() { InitializeLanguageState(TheGame()); }
};

void RunAndExpect(benchmark::State &state, const std::string &text, const RValue &expected) {
  World world;
  auto code = CCode::Compile(text);
  for (auto _ : state) {
    // self keeps its variables from run to run, so the scripts begin by setting s afresh.
    RValue result = code->Run(&world.self, nullptr);
    // A string is checked by its length alone, so the check adds next to nothing to the timed
    // loop.
    if (LastError().Flag || result.Kind != expected.Kind || result.Real != expected.Real ||
        result.Str.size() != expected.Str.size()) {
      state.SkipWithError("wrong result");
      break;
    }
  }
}

void ForLoopSum(benchmark::State &state) {
  RunAndExpect(state, "s = 0; for (i = 0; i < 10000000; i += 1) s += i; return s",
               RValue(49999995000000.0));
}

void RecursiveFib(benchmark::State &state) {
  // This makes 2 * fib(28) - 1 = 635,621 calls of the script.
  RunAndExpect(state, "return fib(27)", RValue(196418.0));
}

void StringAppend(benchmark::State &state) {
  RunAndExpect(state, "s = ''; for (i = 0; i < 20000; i += 1) s = s + 'a'; return s",
               RValue(std::string(20000, 'a')));
}

void ArrayFillAndSum(benchmark::State &state) {
  // One pass sums 0 to 31,999, which is 511,984,000; s is not reset between the 100 passes.
  RunAndExpect(state,
               "s = 0; repeat 100 { for (i = 0; i < 32000; i += 1) a[i] = i; "
               "for (i = 0; i < 32000; i += 1) s += a[i] } return s",
               RValue(100 * 511984000.0));
}

// Assigning distinct variables of one instance: each assignment looks its variable up
// among those already made, so the time per variable must not grow with their number.
void ManyVariables(benchmark::State &state) {
  World world;
  const int count = int(state.range(0));
  std::string text;
  for (int i = 0; i < count; ++i) text += "v" + std::to_string(i) + " = 1;";
  text += "return v0 + v" + std::to_string(count - 1);
  auto code = CCode::Compile(text);
  for (auto _ : state) {
    state.PauseTiming();
    // A used instance would already have the variables, so each run gets a new one, built while
    // the clock is stopped.
    auto self = std::make_unique<CInstance>();
    state.ResumeTiming();
    RValue result = code->Run(self.get(), nullptr);
    // The count shows that each name became a variable of its own.
    if (LastError().Flag || result.Real != 2 || self->LocalVars.Count() != count) {
      state.SkipWithError("wrong result");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(ManyVariables)->Arg(100000)->Arg(700000)->Unit(benchmark::kMillisecond);
BENCHMARK(ForLoopSum)->Unit(benchmark::kMillisecond);
BENCHMARK(RecursiveFib)->Unit(benchmark::kMillisecond);
BENCHMARK(StringAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(ArrayFillAndSum)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
