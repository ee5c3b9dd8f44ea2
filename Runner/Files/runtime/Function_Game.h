#pragma once

// Registers the 48 game functions (places and motion, instances, rooms and game, sounds,
// then sleep) as one block of the function registry.
void RegisterGameFunctions();
