#pragma once

#include "Game_Data.h"

// The preparation steps between loading and running, each owned by its subsystem.

// The built-in tables registered (once per process), and a fresh language state for the game:
// argument slots to 0, no global variables, an empty variable name table.
void InitializeLanguageState(CGameData &game);
// Compile every script and every action argument of the game.
void CompileScript(CScript &script);
// Every argument (the empty ones too) becomes code; the set-variable action gets one
// piece, "argument0 = argument1" or "argument0 += argument1", in slot 0.
void CompileAction(CAction &action);
bool CompileScripts(CGameData &game);
bool CompileObjectActions(CGameData &game);
bool PrepareSounds(CGameData &game);
bool InitializeDisplay(CGameData &game);
