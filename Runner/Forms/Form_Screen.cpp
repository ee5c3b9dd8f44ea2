/*
 * Finds the primary screen's area and places a window, measured with its frame, in the middle of
 * it.
 */
#include "Forms/Form_Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "Runner_Splash.h"

QRect ScreenArea() {
  QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

void CentreOnScreen(QWidget &window) {
  window.move(CentreIn(ScreenArea(), window.frameGeometry().size()));
}
