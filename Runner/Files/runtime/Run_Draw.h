#pragma once

#include <string>

// Composes one frame of the running room. Until the room has pixels this does the parts
// that the step relies on: the depth order of the instance list, the draw events of the
// visible instances in list order, and the caption.
void DrawRoom();
// Sizes the back buffer for the room being entered.
void SetRoomScreenSize();
// The caption the window shows: the room's caption, with score and lives when asked for.
std::string RoomCaption();
