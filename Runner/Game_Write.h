#pragma once

#include "Game_Data.h"

// Writes `game` as a game file, in the layout the loader reads: header, then every
// section in file order. Used by the pack tool and by tests that build games.
CStream WriteGameFile(const CGameData &game);
