#include "platform/headless/Headless_Window.h"

void HeadlessWindow::Layout(bool fullScreen, int width, int height) {
  FullScreen = fullScreen;
  Client = fullScreen ? Desktop : QSize(width, height);
}

void HeadlessWindow::Present(const QImage &frame, const QRect &target) {
  ++Presentations;
  // Shared, not copied: the back buffer detaches from it when it is next drawn on.
  LastFrame = frame;
  LastTarget = target;
}
