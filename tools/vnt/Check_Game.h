#pragma once

#include <ostream>

#include "Game_Data.h"

struct CheckCounts {
  int Errors = 0;
  int Warnings = 0;
};

// Prints every problem of a loaded game whose code is compiled, one line each with its
// place: syntax errors; references to resources that do not exist (in the records, in
// action arguments of a resource kind, and names in code where a resource is expected);
// calls of names that are neither functions nor scripts; and, as warnings, variables read
// that no code of the game assigns. Nothing is run.
CheckCounts CheckGame(const CGameData &game, std::ostream &out);
