/*
 * Replaces a new window's colormap with the screen's default one as soon as Qt reports its native
 * surface. The event filter picks out windows on an X11 connection, and UseScreenColormap asks the
 * server about each one before deciding. The event is passed on in either case, so other handling
 * of it is unchanged.
 */
#include "platform/qt/Qt_Colormap.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <cstdlib>
#include <memory>

namespace {

// xcb replies are allocated with malloc, so the owning pointers must release them with free, not
// delete.
struct FreeReply {
  void operator()(void *reply) const { std::free(reply); }
};

// The screen whose root window is `root`; null when the connection has none.
const xcb_screen_t *ScreenOfRoot(xcb_connection_t *connection, xcb_window_t root) {
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
    if (it.data->root == root) return it.data;
  return nullptr;
}

void UseScreenColormap(xcb_connection_t *connection, xcb_window_t window) {
  std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                      nullptr));
  // Needed only for the root window, which tells the screens apart.
  std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  // A failed request gives a null reply; the window then keeps its own colormap.
  if (!attributes || !geometry) return;
  const xcb_screen_t *screen = ScreenOfRoot(connection, geometry->root);
  // A colormap must be of the window's visual.
  if (!screen || attributes->visual != screen->root_visual ||
      attributes->colormap == screen->default_colormap)
    return;
  uint32_t colormap = screen->default_colormap;
  xcb_change_window_attributes(connection, window, XCB_CW_COLORMAP, &colormap);
}

}  // namespace

bool QtScreenColormap::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::PlatformSurface && watched->isWindowType() &&
      static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
          QPlatformSurfaceEvent::SurfaceCreated) {
    // Null on a platform other than X11.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection())
      UseScreenColormap(x11->connection(), xcb_window_t(static_cast<QWindow *>(watched)->winId()));
  }
  return QObject::eventFilter(watched, event);
}
