#pragma once

#include <ostream>

#include "Commands.h"

// vnt eval [--game GAME.vnt] [--] EXPRESSION: the value of one expression, with no instance.
int EvalCommand(const CommandArguments &arguments, std::ostream &out, std::ostream &err);
// vnt check GAME.vnt: every syntax error of every script and action argument.
int CheckCommand(const CommandArguments &arguments, std::ostream &out, std::ostream &err);

int RunEval(const CommandArguments &arguments);
int RunCheck(const CommandArguments &arguments);
