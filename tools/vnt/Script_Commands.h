#pragma once

#include <ostream>

#include "Commands.h"

// vnt eval [--game GAME.vnt] [--] EXPRESSION: the value of one expression, with no instance.
int EvalCommand(const CommandArguments &arguments, std::ostream &out, std::ostream &err);
// vnt check [--strict] GAME.vnt: every syntax error, broken reference and call of an unknown
// name, and variables read but never assigned (warnings).
int CheckCommand(const CommandArguments &arguments, std::ostream &out, std::ostream &err);

int RunEval(const CommandArguments &arguments);
int RunCheck(const CommandArguments &arguments);
