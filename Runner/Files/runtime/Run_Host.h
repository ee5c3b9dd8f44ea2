#pragma once

#include "script/Code_Value.h"

struct CGameData;
class CScriptInstance;

// Makes `game` the current one and the one the language compiles and runs code for: a
// fresh language state (no globals, no names, empty argument slots) whose host is the
// running game.
void StartLanguage(CGameData &game);

// Runs a script of the current game like a function: the `count` values go into the first
// argument slots (the others keep the caller's values), and all ten slots are back as they
// were afterwards, whatever the script did to them. False, with `result` untouched, when
// the index names no script.
bool RunScript(int index, CScriptInstance *self, CScriptInstance *other, const RValue *arguments,
               int count, RValue &result);
