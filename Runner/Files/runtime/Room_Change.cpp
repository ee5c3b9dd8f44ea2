/*
 * Moves the game from room to room. ChangeRoom sets copies of the live persistent instances aside,
 * has LeaveRoom end the old room and EnterRoom start the new one, then adds the copies. Running
 * rooms live in the slots of RunningRooms: an occupied slot is resumed as it was left, an empty
 * one is filled from the room's definition.
 */
#include "runtime/Room_Change.h"

#include <memory>
#include <vector>

#include "Game_Data.h"
#include "graphics/Graphics_Sprites.h"
#include "runtime/Event_Main.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Command_Sound.h"
#include "runtime/Run_Draw.h"
#include "runtime/Run_Game.h"
#include "runtime/Run_Input.h"
#include "runtime/Run_State.h"

void DiscardLoadOnUseResources() {
  DiscardLoadOnUseImages();
  ReleaseIdleSounds();
}

void EnterRoom(int32_t index, bool firstRoom) {
  ClearRoomRequest();
  ClearInputVariables();
  ClearInput();
  SetCurrentRoomIndex(index);
  auto &rooms = RunningRooms();
  // Grown before a slot is referenced below, since resizing may move the slots; index 7 with 5
  // slots makes 8.
  if (index >= 0 && size_t(index) >= rooms.size()) rooms.resize(size_t(index) + 1);
  if (index < 0) {
    // Only a corrupt request gets here; play on in an empty default room.
    static CRunningRoom nowhere;
    nowhere = CRunningRoom();
    SetCurrentRoom(&nowhere);
  } else {
    auto &slot = rooms[size_t(index)];
    if (!slot) {
      slot = std::make_unique<CRunningRoom>();
      slot->CopyDefinition(CurrentGame().Rooms.Get(index));
    }
    SetCurrentRoom(slot.get());
  }
  SetRoomScreenSize();
  if (firstRoom) PerformEventForAll(ev_other, 2);
  PerformEventForAll(ev_other, 4);
  PerformEventForAll(ev_create, 0);
  DrawRoom();
  RunState().TransitionKind = 0;
}

void LeaveRoom(bool gameEnding) {
  CRunningRoom *room = CurrentRoom();
  if (!room) return;
  room->Purge();
  PerformEventForAll(ev_other, 5);
  if (gameEnding) PerformEventForAll(ev_other, 3);
  if (!room->Persistent) {
    for (auto &slot : RunningRooms())
      if (slot.get() == room) slot.reset();
    // The room was freed with its slot, so the pointer to it must not stay behind.
    if (CurrentRoom() == room) SetCurrentRoom(nullptr);
  }
  DiscardLoadOnUseResources();
}

void ChangeRoom(int32_t index) {
  std::vector<std::unique_ptr<CInstance>> carried;
  if (CRunningRoom *room = CurrentRoom()) {
    for (int i = 0, count = room->InstanceCount(); i < count; ++i) {
      CInstance *instance = room->InstanceAt(i);
      if (instance->Destroyed || !instance->persistent) continue;
      auto copy = std::make_unique<CInstance>();
      copy->CopyFrom(*instance);
      carried.push_back(std::move(copy));
      // Marked so that the purge at the start of LeaveRoom frees the original before the room's
      // last events; a persistent room would otherwise keep a second instance with the same id.
      instance->Destroyed = true;
    }
  }
  LeaveRoom(false);
  EnterRoom(index, false);
  for (auto &copy : carried) {
    CInstance *added = CurrentRoom()->AddInstance(copy->object_index, copy->x, copy->y);
    // The fresh id is spent; the instance takes its old one back with everything else.
    added->CopyFrom(*copy);
  }
}
