#include "Game_Prepare.h"

// Sounds are written out and the display opened by their subsystems as they arrive;
// until then these steps have nothing to do and succeed. The language's steps live with
// what they prepare: the variables, the scripts and the objects.
bool PrepareSounds(CGameData &) { return true; }
bool InitializeDisplay(CGameData &) { return true; }
