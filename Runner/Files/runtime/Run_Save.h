#pragma once

#include <string>

// Saved games: the current room, score, lives and transition settings, the global
// variables and every running room with all its instances.

// Writes the whole state to the file, through a temporary file renamed into place, so a
// failed save leaves the previous file as it was. Nothing in the game changes. A file
// that cannot be written is reported with a message; false then.
bool SaveGame(const std::string &fileName);

// Reads a saved game into new rooms and puts them in place only when the whole file was
// read, so a wrong, cut or damaged file leaves the running game as it was. No event is
// raised and no room is entered or left; the screen takes the loaded room's size, as at
// the room's entry. A missing file does nothing, silently; false whenever nothing was
// loaded.
bool LoadGame(const std::string &fileName);

// The file of the F5 and F6 keys: "_save" + the game id + ".sav".
std::string QuickSaveFileName();
