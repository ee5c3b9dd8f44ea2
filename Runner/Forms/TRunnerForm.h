#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <set>

#include "platform/Platform.h"

class QtInput;

// The small loading window: a picture, a progress bar over it and, in debug mode, the
// name of the section being read.
class TRunnerForm : public QWidget, public ILoadingWindow {
 public:
  TRunnerForm();

  void Show(const Bitmap24 *picture, bool showProgressBar, bool debugMode) override;
  void SetProgress(int percent, const std::string &text) override;
  void Hide() override;

  QTimer StartTimer;
  QTimer EndTimer;

  QLabel LoadImage;
  QLabel LoadEmptyShape;
  QLabel LoadFullShape;
  QLabel LoadLabel;

  // While a game runs the form is the game window: it passes keys, mouse and the close
  // button to the game and shows the frames the display presents. Its sizes, positions
  // and the mouse are counted in the screen's pixels (PixelRatio of them to a point).
  void ShowForGame(QtInput *input);
  void LayOutForGame(bool fullScreen, int width, int height);
  void SetStayOnTop(bool onTop);
  void PresentFrame(const QImage &frame, const QRect &target);
  QSize ClientPixels() const;
  double PixelRatio() const;
  // The screen's available area and the window manager's frame, in the screen's pixels.
  ScreenRoom Room() const;
  void SetSmoothScaling(bool smooth) { smooth_ = smooth; }
  // Whether the window system gives this window the keys.
  bool HasKeyboard() const;
  // Ctrl+Plus (1), Ctrl+Minus (-1) and Ctrl+0 (0) while the game runs, which the game
  // never sees.
  std::function<void(int step)> ZoomKey;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  QtInput *input_ = nullptr;
  bool gameMode_ = false;
  bool onTop_ = false;
  Qt::WindowFlags gameFlags_;
  bool centrePending_ = false;
  // Laid out, waiting for its first picture before it shows (never a black window first).
  bool revealPending_ = false;
  bool fullScreen_ = false;
  QImage frame_;
  QRect target_;
  bool smooth_ = false;
  QSize frameMargins_;          // around the client area, once a window manager framed it
  std::set<int> zoomKeysDown_;  // taken for the zoom: their releases are not the game's
  bool TakeZoomKey(const QKeyEvent &event);
  QPoint PointerPixel() const;
  void Layout();
  void ResizeCentred(QSize client);
  void Reveal();
  void CenterOnScreen();
  void FocusWindowChanged(QWindow *focus);
  void FollowPointer();
};

// The built-in 336 x 95 picture of the loading window.
QImage BuiltInLoadingPicture();
