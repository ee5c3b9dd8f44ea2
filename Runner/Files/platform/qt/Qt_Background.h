#pragma once

class QWindow;

// The window system shows a window's area before the program has painted it: when the
// window grows, is exposed or first shows. Qt leaves that area without a background, so it
// shows whatever was on the screen there (the desktop, a window manager's frame, an old
// picture); after this it is black, the game window's own colour. Only the X window system
// is told; elsewhere nothing changes.
void ShowUnpaintedAreasBlack(const QWindow *window);
