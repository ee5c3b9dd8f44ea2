#pragma once

#include <cstdint>

// The clean-up of every room end: the load-on-use images, then the idle players of
// load-on-use sounds.
void DiscardLoadOnUseResources();

// The room transitions of the main loop.
void EnterRoom(int32_t index, bool firstRoom);
void LeaveRoom(bool gameEnding);
// Leaves the current room for another (or the same) one, carrying the persistent instances
// along with their ids; they receive none of the room events.
void ChangeRoom(int32_t index);
