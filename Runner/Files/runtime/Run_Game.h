#pragma once

struct CGameData;

// The game being played: its resources and settings. Until one is set, the process's own
// game (TheGame).
CGameData &CurrentGame();
void SetCurrentGame(CGameData &game);
