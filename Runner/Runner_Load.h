#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Game_Data.h"

// The game file to play: all arguments joined with single spaces; with none, "game.vnt"
// in `programFolder` when it exists; otherwise nothing (the caller then asks the user).
std::optional<std::string> FindGameFile(const std::vector<std::string> &arguments,
                                        const std::string &programFolder);

// Reads the whole game file into `game`, showing the loading window after the settings
// and the loading messages through the platform. False when the game cannot be run; then
// `reason` says why in a line for a terminal: the system's reason when the file cannot be
// opened, else the message shown. A file that fails where no message of its own is given
// shows one that starts "The game file is damaged" and names the section, the resource and
// the byte where it failed.
bool LoadGameFile(const std::string &path, CGameData &game, std::string *reason = nullptr);
// The same from bytes already in memory, from the header on.
bool LoadGameStream(CStream &stream, CGameData &game, std::string *reason = nullptr);

// The first check of the preparation: "Game has no rooms?" when the order starts with -1.
bool CheckRoomOrder(const CGameData &game);

// Compiles and prepares the loaded game for running. False when it cannot run.
bool PrepareGame(CGameData &game);

// Moves the loading bar and lets the window repaint.
void SetLoadingProgress(const CGameData &game, int percent, const std::string &text);
