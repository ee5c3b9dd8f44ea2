#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <string>

// How full screen shows a game that does not scale its picture itself: as the game asks
// (centred, unscaled), or scaled to fit with its aspect ratio kept, by a whole factor or by
// the largest factor there is.
enum class FullScreenFit { Off, Integer, StretchAspect };

// The room a window may take on the screen: the screen's available area (without panels),
// and what the window manager adds around a client area (title bar, borders). Empty when
// there is no screen to fit.
struct ScreenRoom {
  QSize Available;
  QSize Frame;
};

// The window the game runs in. Its sizes and positions are counted in the screen's own
// pixels, which on a screen with a device pixel ratio above 1 are smaller than the
// desktop's points: a zoom is a whole number of the screen's pixels a game pixel.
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

  // The player's own choices, layered over the game's display settings; a window that
  // has no player keeps the game's display as it is. The zoom of window mode: a factor,
  // or 0 for the largest that fits the screen.
  virtual int32_t PreferredZoom() { return 1; }
  virtual FullScreenFit PreferredFit() { return FullScreenFit::Off; }
  virtual ScreenRoom Room() { return {}; }
};
