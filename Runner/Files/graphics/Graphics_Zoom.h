#pragma once

#include <QSize>
#include <cstdint>

#include "platform/Platform_Window.h"

// How large the player's window and full screen show a game, beyond the game's own
// settings. Every size is in the screen's pixels; `game` is the back buffer's size.

// The largest zoom at which the framed window lies within the screen's available area; at
// least 1, and 1 without a screen.
int32_t LargestWindowZoom(QSize game, const ScreenRoom &room);

// The zoom a window takes unless the player chose one: the largest at which the framed
// window lies within the available area and covers at most 90 % of it, and no more than
// ×4 on screens up to 2560 × 1600 (more on larger ones, in proportion, so that a small game
// takes the same share of them); at least 1.
int32_t DefaultWindowZoom(QSize game, const ScreenRoom &room);

// The factor a full screen of `client` shows a game by when it fits the game with its
// aspect ratio kept: a whole factor, or the largest there is. A game larger than the
// screen shrinks to fit either way. 1 when the preference is off.
double FullScreenFitZoom(QSize game, QSize client, FullScreenFit fit);

// The back-buffer pixel a client pixel shows when the picture's top-left lies at `origin`
// and is enlarged by `zoom`: the one whose enlarged square holds the pixel's centre, as
// nearest-neighbour scaling picks it.
int32_t ClientToPicture(int32_t client, int32_t origin, double zoom);
