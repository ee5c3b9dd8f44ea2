// The collision stage in a crowd: instances of two objects that have collision events for
// each other move through an 800 by 600 room, bouncing off its edges. The objects' sprite is
// either an 8 by 8 box without precise mask or a 16 by 16 colour-keyed ball with its precise
// mask, as games draw them (corners transparent). Each run checks that collision events
// ran, so a stage that finds no pairs cannot pass for a fast one. Beside them, the pair test
// alone on two 32 by 32 balls whose boxes overlap.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "Bench_Actions.h"
#include "Game_Data.h"
#include "Game_Prepare.h"
#include "Runner_Register.h"
#include "platform/headless/Headless_Platform.h"
#include "runtime/Collision_Test.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_World.h"
#include "script/Code_State.h"

namespace {

enum Shape : int64_t { Box8 = 0, Ball16 = 1 };

// A ball of `side` pixels on a key colour, as a precise, colour-keyed sprite.
std::unique_ptr<CSprite> BallSprite(int side) {
  auto sprite = std::make_unique<CSprite>();
  sprite->Width = sprite->Height = side;
  sprite->BBoxRight = sprite->BBoxBottom = side - 1;
  auto image = Bitmap24_Create(side, side);
  double radius = side / 2.0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      double dx = x + 0.5 - radius, dy = y + 0.5 - radius;
      bool inside = dx * dx + dy * dy < radius * radius;
      uint8_t *p = image->Row(y) + 3 * x;
      p[0] = inside ? 40 : 255, p[1] = inside ? 160 : 0, p[2] = inside ? 220 : 255;
    }
  std::vector<std::unique_ptr<Bitmap24>> images;
  images.push_back(std::move(image));
  sprite->SetImages(std::move(images));
  return sprite;
}

class Crowd {
 public:
  Crowd(int count, Shape shape) {
    RegisterBuiltIns();
    InitializeLanguageState(game_);
    int side = 8;
    if (shape == Ball16) {
      side = 16;
      game_.Sprites.Set(0, "spr", BallSprite(side));
    } else {
      auto sprite = std::make_unique<CSprite>();
      sprite->BBoxRight = sprite->BBoxBottom = side - 1;
      sprite->Precise = false;
      game_.Sprites.Set(0, "spr", std::move(sprite));
    }
    game_.Masks.Build(game_.Sprites);
    std::string right = std::to_string(800 - side), bottom = std::to_string(600 - side);
    for (int object = 0; object < 2; ++object) {
      auto unit = std::make_unique<CObject>();
      unit->SpriteIndex = 0;
      unit->GetEvent(ev_step, 0)
          ->Actions.push_back(CodeAction("if x < 0 or x > " + right +
                                         " hspeed = -hspeed; if y < 0 or y > " + bottom +
                                         " vspeed = -vspeed"));
      unit->GetEvent(ev_collision, 1 - object)->Actions.push_back(CodeAction("global.hits += 1"));
      game_.Objects.Set(object, object ? "obj_b" : "obj_a", std::move(unit));
    }
    auto room = std::make_unique<CRoom>();
    room->Width = 800;
    room->Height = 600;
    std::mt19937 random(5000);
    std::uniform_real_distribution<double> x(0, 800 - side), y(0, 600 - side);
    for (int i = 0; i < count; ++i)
      room->Instances.push_back({x(random), y(random), i % 2, 100001 + i});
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
  Crowd crowd(int(state.range(0)), Shape(state.range(1)));
  for (auto _ : state) Step();
  if (crowd.Hits() == 0) state.SkipWithError("no collision events");
  state.counters["steps/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["events/step"] = crowd.Hits() / double(state.iterations());
}
BENCHMARK(CrowdStep)
    ->Args({2000, Box8})
    ->Args({5000, Box8})
    ->Args({5000, Ball16})
    ->ArgNames({"instances", "ball"})
    ->Unit(benchmark::kMillisecond);

// The collision stage alone, with the grid (0) and testing every pair (1), over the same
// crowd standing still.
void CrowdCollisionStage(benchmark::State &state) {
  Crowd crowd(int(state.range(0)), Shape(state.range(2)));
  PairSearch search = state.range(1) ? PairSearch::Exhaustive : PairSearch::Grid;
  for (auto _ : state) CollisionStage(search);
  if (crowd.Hits() == 0) state.SkipWithError("no collision events");
}
BENCHMARK(CrowdCollisionStage)
    ->Args({5000, 0, Box8})
    ->Args({5000, 1, Box8})
    ->Args({5000, 0, Ball16})
    ->ArgNames({"instances", "exhaustive", "ball"})
    ->Unit(benchmark::kMillisecond);

// The pair test of two 32 by 32 balls whose boxes overlap: moved by (12, 8) the balls meet;
// moved by (26, 26) only their transparent corners do, so every common row is looked at.
void PairTest(benchmark::State &state) {
  HeadlessPlatform platform;
  RegisterBuiltIns();
  CGameData &game = TheGame();
  ResetGameWorld(game);
  game.Clear();
  game.Sprites.Set(0, "spr_ball", BallSprite(32));
  game.Masks.Build(game.Sprites);
  auto unit = std::make_unique<CObject>();
  unit->SpriteIndex = 0;
  game.Objects.Set(0, "obj_ball", std::move(unit));
  CRunningRoom room(game.Objects.Count());
  SetCurrentRoom(&room);
  bool meet = state.range(0) != 0;
  double offset = meet ? 12 : 26;
  CInstance *a = room.AddInstance(0, 100, 100);
  CInstance *b = room.AddInstance(0, 100 + offset, 100 + (meet ? 8 : offset));
  bool overlaps = false;
  for (auto _ : state) {
    overlaps = a->Overlaps(*b);
    benchmark::DoNotOptimize(overlaps);
  }
  if (overlaps != meet) state.SkipWithError("the pair test gave the wrong answer");
  SetCurrentRoom(nullptr);
  ResetGameWorld(game);
  game.Clear();
}
BENCHMARK(PairTest)->Arg(1)->Arg(0)->ArgNames({"meet"});

}  // namespace

BENCHMARK_MAIN();
