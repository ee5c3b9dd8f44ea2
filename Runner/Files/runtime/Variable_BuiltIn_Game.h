#pragma once

// Appends the game's built-in variables to the tables after the argument slots: the
// globals from `room` (id 11) to `secure_mode` (id 92), and the 35 instance variables
// from `x` (id 1000) to `mask_index` (id 1034).
void RegisterGameVariables();
