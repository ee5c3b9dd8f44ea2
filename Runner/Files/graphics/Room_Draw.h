#pragma once

#include <cstdint>

// The view being drawn; 0 outside drawing.
int32_t &ViewCurrent();
