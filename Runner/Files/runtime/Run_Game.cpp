/*
 * Holds an unowned pointer to the game in play, which must outlive its use.
 */
#include "runtime/Run_Game.h"

#include "Game_Data.h"

namespace {
CGameData *currentGame = nullptr;
}

CGameData &CurrentGame() {
  return currentGame ? *currentGame : TheGame();
}

void SetCurrentGame(CGameData &game) {
  currentGame = &game;
}
