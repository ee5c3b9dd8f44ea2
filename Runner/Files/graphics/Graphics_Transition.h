#pragma once

#include <cstdint>
#include <functional>

#include "graphics/Graphics_DDraw.h"

// Replaces the picture on `screen` with `frame` in `steps` steps: wipes (kinds 1 to 5),
// slides (6 to 9) and pushes (10 to 13). The frame lands with its top-left at (ox, oy),
// enlarged by zoom; the screen's clip rectangle is the game's area. After drawing step l
// (1 to steps) it calls show(l), then pauses for milliseconds div steps on the platform clock.
// False, with nothing drawn or shown, for another kind or fewer than one step.
bool RunTransition(DDSurface &screen, DDSurface &frame, int32_t ox, int32_t oy, double zoom,
                   int32_t kind, int32_t milliseconds, int32_t steps,
                   const std::function<void(int32_t step)> &show);
