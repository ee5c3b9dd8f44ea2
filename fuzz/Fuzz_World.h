// A small game for the fuzz targets that need one: two objects with a sprite each, two
// rooms, the first one running with an instance of each object.
#pragma once

#include <memory>

#include "Game_Data.h"
#include "Runner_Register.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Game.h"
#include "runtime/Run_World.h"

inline constexpr int32_t FuzzGameId = 4711;

inline CInstance *MakeFuzzWorld() {
  static bool registered = (RegisterBuiltIns(), true);
  (void)registered;
  CGameData &game = TheGame();
  ResetGameWorld(game);
  game.GameId = FuzzGameId;
  game.LastInstanceId = 100000;
  for (int i = 0; i < 2; ++i) {
    auto sprite = std::make_unique<CSprite>();
    sprite->Width = sprite->Height = 4;
    sprite->BBoxRight = sprite->BBoxBottom = 3;
    game.Sprites.Set(i, "spr" + std::to_string(i), std::move(sprite));
    auto object = std::make_unique<CObject>();
    object->SpriteIndex = i;
    game.Objects.Set(i, "obj" + std::to_string(i), std::move(object));
    game.Rooms.Set(i, "room" + std::to_string(i), std::make_unique<CRoom>());
  }
  game.RoomOrder.Rooms = {0, 1};
  RunningRooms().clear();
  RunningRooms().resize(2);
  RunningRooms()[0] = std::make_unique<CRunningRoom>(game.Objects.Count());
  SetCurrentRoomIndex(0);
  SetCurrentRoom(RunningRooms()[0].get());
  CInstance *first = CurrentRoom()->AddInstance(0, 10, 20);
  CurrentRoom()->AddInstance(1, 30, 40);
  return first;
}
