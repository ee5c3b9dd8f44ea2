#pragma once

#include <QPoint>
#include <optional>

class QWindow;

// Where the pointer is in the window, in the screen's own pixels; nothing when the window
// system cannot say. Qt gives positions in points, whole ones on X11, which on a screen of
// two pixels a point miss every other pixel; the X server knows the pixel.
std::optional<QPoint> PointerPixelIn(const QWindow *window);
