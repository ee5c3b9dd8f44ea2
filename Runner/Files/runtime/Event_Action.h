#pragma once

// Fills the action table: every entry back to the default, then the routine of each
// action kind this runner knows. Called once at start-up, before a game is loaded.
void RegisterActionLibrary();
