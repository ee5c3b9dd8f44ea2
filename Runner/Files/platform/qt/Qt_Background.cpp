#include "platform/qt/Qt_Background.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>

void ShowUnpaintedAreasBlack(const QWindow *window) {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!window || !x11 || !x11->connection()) return;
  xcb_connection_t *connection = x11->connection();
  // Qt gives its windows true-colour visuals, in which black is every bit clear.
  const uint32_t black = 0;
  xcb_change_window_attributes(connection, xcb_window_t(window->winId()), XCB_CW_BACK_PIXEL,
                               &black);
  xcb_flush(connection);
}
