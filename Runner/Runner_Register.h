#pragma once

// At process start, before any game is loaded: the built-in functions (block by block in
// their fixed order, which gives their numbers), the built-in variables and the named
// constants. Runs once; later calls do nothing.
void RegisterBuiltIns();
