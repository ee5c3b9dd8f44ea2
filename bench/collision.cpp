// The collision stage in a crowd: instances of two objects that have collision events for
// each other move through an 800 by 600 room, bouncing off its edges. Each run checks that
// collision events ran, so a stage that finds no pairs cannot pass for a fast one.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "Bench_Actions.h"
#include "Game_Data.h"
#include "Game_Prepare.h"
#include "Runner_Register.h"
#include "platform/headless/Headless_Platform.h"
#include "runtime/Collision_Test.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Main.h"
#include "script/Code_State.h"

namespace {

class Crowd {
 public:
  explicit Crowd(int count) {
    RegisterBuiltIns();
    InitializeLanguageState(game_);
    auto sprite = std::make_unique<CSprite>();
    sprite->BBoxRight = sprite->BBoxBottom = 7;
    sprite->Precise = false;
    game_.Sprites.Set(0, "spr", std::move(sprite));
    for (int object = 0; object < 2; ++object) {
      auto unit = std::make_unique<CObject>();
      unit->SpriteIndex = 0;
      unit->GetEvent(ev_step, 0)->Actions.push_back(
          CodeAction("if x < 0 or x > 792 hspeed = -hspeed; if y < 0 or y > 592 vspeed = -vspeed"));
      unit->GetEvent(ev_collision, 1 - object)->Actions.push_back(CodeAction("global.hits += 1"));
      game_.Objects.Set(object, object ? "obj_b" : "obj_a", std::move(unit));
    }
    auto room = std::make_unique<CRoom>();
    room->Width = 800;
    room->Height = 600;
    std::mt19937 random(5000);
    std::uniform_real_distribution<double> x(0, 792), y(0, 592);
    for (int i = 0; i < count; ++i) room->Instances.push_back({x(random), y(random), i % 2, 100001 + i});
    game_.Rooms.Set(0, "room", std::move(room));
    game_.RoomOrder.Rooms = {0};
    CompileObjectActions(game_);
    SetGameRunning(true);
    StartGame();
    std::uniform_int_distribution<int> speed(-2, 2);
    for (int i = 0; i < CurrentRoom()->InstanceCount(); ++i) {
      CInstance *instance = CurrentRoom()->InstanceAt(i);
      instance->SetHSpeed(speed(random));
      instance->SetVSpeed(speed(random));
    }
    hits_ = InternVariableName("hits");
    GlobalVariables().Set(hits_, 0, RValue(0.0));
  }
  ~Crowd() {
    EndGame();
    SetGameRunning(false);
    InitializeLanguageState(TheGame());
  }
  double Hits() const {
    RValue hits;
    GlobalVariables().Get(hits_, 0, hits);
    return hits.Real;
  }

 private:
  HeadlessPlatform platform_;
  CGameData game_;
  int32_t hits_ = 0;
};

// Whole steps, as a game runs them.
void CrowdStep(benchmark::State &state) {
  Crowd crowd(int(state.range(0)));
  for (auto _ : state) Step();
  if (crowd.Hits() == 0) state.SkipWithError("no collision events");
  state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["events/step"] = crowd.Hits() / double(state.iterations());
}
BENCHMARK(CrowdStep)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The collision stage alone, with the grid (0) and testing every pair (1), over the same
// crowd standing still.
void CrowdCollisionStage(benchmark::State &state) {
  Crowd crowd(int(state.range(0)));
  PairSearch search = state.range(1) ? PairSearch::Exhaustive : PairSearch::Grid;
  for (auto _ : state) CollisionStage(search);
  if (crowd.Hits() == 0) state.SkipWithError("no collision events");
}
BENCHMARK(CrowdCollisionStage)
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->ArgNames({"instances", "exhaustive"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
