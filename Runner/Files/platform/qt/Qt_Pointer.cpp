/*
 * Asks the X server itself where the pointer is relative to a window, and answers nothing unless
 * Qt runs on X11 with an open connection.
 */
#include "platform/qt/Qt_Pointer.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <memory>

std::optional<QPoint> PointerPixelIn(const QWindow *window) {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!window || !x11 || !x11->connection()) return std::nullopt;
  xcb_connection_t *connection = x11->connection();
  std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
      xcb_query_pointer_reply(
          connection, xcb_query_pointer(connection, xcb_window_t(window->winId())), nullptr),
      &std::free);
  // When same_screen is false the server sends zeros, not a position.
  if (!reply || !reply->same_screen) return std::nullopt;
  return QPoint(reply->win_x, reply->win_y);
}
