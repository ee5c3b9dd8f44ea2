#pragma once

#include <QObject>

// Gives every window of the application that uses the screen's own visual the screen's
// own colormap, from the moment the window exists. Install it on the application.
//
// Qt makes each window with a colormap of its own, even for the screen's visual. Tools
// that read the screen one colormap at a time (a dump of the root window, screen recorders)
// then take all of the player's windows as one area and read it through the lowest of
// them, the game window, whose covered parts the X server gives as black: a dialog over
// the game came out as a black box. The screen's colormap shows the same colours.
class QtScreenColormap : public QObject {
 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};
