#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <string>

// The window the game runs in.
class IGameWindow {
 public:
  virtual ~IGameWindow() = default;
  // Whether it is the active window, the one that receives the keys.
  virtual bool IsActive() = 0;
  // Shows the window laid out for the game. Full screen: no border, covering the whole
  // screen. Otherwise a border with a caption, a system menu and a minimise button around a
  // client area of width by height, centred on the desktop.
  virtual void Layout(bool fullScreen, int width, int height) = 0;
  // Exclusive mode keeps the window above all others.
  virtual void SetStayOnTop(bool onTop) = 0;
  // The size of the client area in pixels.
  virtual QSize ClientSize() = 0;
  // Shows `frame` scaled into `target` (client pixels); the rest of the client area is
  // black. The frame may be drawn on afterwards: a window that keeps it keeps a copy.
  virtual void Present(const QImage &frame, const QRect &target) = 0;
  virtual void SetCaption(const std::string &caption) = 0;
  virtual void SetCursorVisible(bool visible) = 0;
};
