#pragma once

#include <string>

// Registers the conversion and text functions, numbers 29..44 (real ... string_lettersdigits).
void RegisterStringFunctions();

// A real as the string function writes it: whole numbers without a fraction, others with
// two decimals (the drawing functions write numbers the same way).
std::string RealToText(double value);
