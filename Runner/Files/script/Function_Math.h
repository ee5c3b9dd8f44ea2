#pragma once

// Registers the 47 math and string functions as function numbers 0..46, in their fixed
// order. They are the first block of the function registry.
void RegisterMathFunctions();
