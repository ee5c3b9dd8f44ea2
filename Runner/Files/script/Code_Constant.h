#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/Code_Value.h"

// The named constants of the language, resolved when code is compiled.
void AddConstant(const std::string &name, double value);
// The first constant of exactly that name; false when there is none.
bool FindConstant(std::string_view name, RValue &value);
// Every constant in table order, for the reference pages.
const std::vector<std::pair<std::string, double>> &ConstantEntries();
// The name of the first constant that starts with `prefix` and has that value; empty when
// there is none.
std::string ConstantNameOf(std::string_view prefix, double value);
// Fills the table with the language's 117 constants, in their fixed order.
void RegisterConstants();
