/*
 * Keeps one shared game data object, built on first use.
 */
#include "Game_Data.h"

CGameData &TheGame() {
  static CGameData game;
  return game;
}
