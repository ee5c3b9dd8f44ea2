// One step of a room with 500 moving instances that have step, alarm and draw events and
// collide with a few solid walls. Each run checks that every step event ran.
#include <benchmark/benchmark.h>

#include <memory>

#include "Bench_Actions.h"
#include "Game_Data.h"
#include "Game_Prepare.h"
#include "Runner_Register.h"
#include "platform/headless/Headless_Platform.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Main.h"
#include "script/Code_State.h"

namespace {

// Builds a small game in memory, starts it and times Step() alone, since the setup and the
// teardown stand outside the loop. The units count their own step events in n, which is compared
// at the end with the steps taken.
void RoomStep(benchmark::State &state) {
  HeadlessPlatform platform;
  RegisterBuiltIns();
  CGameData game;
  InitializeLanguageState(game);
  auto sprite = std::make_unique<CSprite>();
  sprite->BBoxRight = sprite->BBoxBottom = 15;
  sprite->Precise = false;
  game.Sprites.Set(0, "spr", std::move(sprite));
  auto unit = std::make_unique<CObject>();
  unit->SpriteIndex = 0;
  unit->GetEvent(ev_step, 0)->Actions.push_back(CodeAction("n += 1"));
  unit->GetEvent(ev_create, 0)->Actions.push_back(CodeAction("n = 0; hspeed = 1"));
  unit->GetEvent(ev_alarm, 0)->Actions.push_back(CodeAction("alarm[0] = 5"));
  // The 1 is the index obj_wall gets below, so this event answers contact with a wall.
  unit->GetEvent(ev_collision, 1)->Actions.push_back(CodeAction("hspeed = -hspeed"));
  unit->GetEvent(ev_draw, 0)->Actions.push_back(std::make_unique<CAction>());
  game.Objects.Set(0, "obj_unit", std::move(unit));
  auto wall = std::make_unique<CObject>();
  wall->SpriteIndex = 0;
  wall->Solid = true;
  game.Objects.Set(1, "obj_wall", std::move(wall));
  auto room = std::make_unique<CRoom>();
  // A grid of 25 columns and 20 rows: i = 499 lands at 576, 456. The spacing of 24 exceeds the box
  // edge of 15, so neighbours start apart.
  for (int i = 0; i < 500; ++i)
    room->Instances.push_back({double(i % 25) * 24, double(i / 25) * 24, 0, 100001 + i});
  for (int i = 0; i < 10; ++i) room->Instances.push_back({-40, double(i) * 48, 1, 101001 + i});
  game.Rooms.Set(0, "room", std::move(room));
  game.RoomOrder.Rooms = {0};
  // Needs the objects in place already, and must precede StartGame, whose create events run this
  // code.
  CompileObjectActions(game);
  SetGameRunning(true);
  StartGame();
  int64_t steps = 0;
  for (auto _ : state) {
    Step();
    ++steps;
  }
  RValue n;
  CInstance *first = CurrentRoom()->ObjectInstanceAt(0, 0);
  // Create sets n to 0 and each step adds 1, so 1000 steps must leave 1000; a missing n fails too.
  if (!first->LocalVars.Get(InternVariableName("n"), 0, n) || n.Real != double(steps))
    state.SkipWithError("step events missing");
  EndGame();
  SetGameRunning(false);
  // The local game ends with this function, so the language state moves to TheGame().
  InitializeLanguageState(TheGame());
  state.counters["instances"] = 510;
}
BENCHMARK(RoomStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
