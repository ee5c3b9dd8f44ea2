#pragma once

#include "script/Code_Value.h"

struct CGameData;
class CInstance;
class CScriptInstance;

// The game being played: its resources and settings, and what names in its code mean.
CGameData &CurrentGame();

// Makes `game` the one the language compiles and runs code for: a fresh language state
// (no globals, no names, empty argument slots) whose host is the running game.
void SetCurrentGame(CGameData &game);

// Runs a script of the current game like a function: the `count` values go into the first
// argument slots (the others keep the caller's values), and all ten slots are back as they
// were afterwards, whatever the script did to them. False, with `result` untouched, when
// the index names no script.
bool RunScript(int index, CScriptInstance *self, CScriptInstance *other, const RValue *arguments,
               int count, RValue &result);

// The language hands the game its own instances back; every instance it knows is one.
CInstance *AsInstance(CScriptInstance *instance);
