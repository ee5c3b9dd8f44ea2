#pragma once

#include <QRect>

class QWidget;

// The primary screen's area; 640 x 480 at the origin when there is no screen.
QRect ScreenArea();

// Moves the whole window, frame included, to the centre of the screen.
void CentreOnScreen(QWidget &window);
