#pragma once

#include <cstdint>

#include "Files/Sound/Sound_Class.h"
#include "Files/resources/Background_Class.h"
#include "Files/resources/Collision_Main.h"
#include "Files/resources/Object_Class.h"
#include "Files/resources/Room_Class.h"
#include "Files/resources/Script_Class.h"
#include "Files/resources/Sprite_Class.h"
#include "Game_Settings.h"
#include "Help_Main.h"

// Everything the game file holds, as loaded. The player has one of these for the whole
// run (TheGame); tools and tests may load others.
struct CGameData {
  int32_t GameId = 0;
  bool DebugMode = false;
  int32_t ModeWord = 0;
  GameSettings Settings;
  CSoundList Sounds;
  CSpriteList Sprites;
  CCollisionMasks Masks;
  CBackgroundList Backgrounds;
  CScriptList Scripts;
  CObjectList Objects;
  CRoomList Rooms;
  int32_t LastInstanceId = 0;
  CGameInformation Information;
  CRoomOrder RoomOrder;

  void Clear() { *this = CGameData(); }
};

// The game being played.
CGameData &TheGame();
