#pragma once

struct CGameData;

// Everything a game changes while it runs, back to the state a fresh process has, for
// `game`: the language state (bound to the game), the run and input state, the running
// event, the running rooms, the display and drawing state, the random generator, and the
// headless player's hooks. The built-in tables registered at start-up stay as they are.
void ResetGameWorld(CGameData &game);
