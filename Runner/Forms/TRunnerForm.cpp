#include "Forms/TRunnerForm.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "Forms/Form_Screen.h"
#include "Runner_Splash.h"
#include "Support_Math.h"
#include "platform/qt/Qt_Background.h"
#include "platform/qt/Qt_Input.h"
#include "platform/qt/Qt_Pointer.h"
#include "resources/Support_Image.h"
#include "runtime/Run_Main.h"

namespace {

// Until a window manager has framed the game window, its frame is taken to be this large
// (in points): a title bar and thin borders, with some to spare.
constexpr QSize FrameAllowance(16, 48);

QPixmap BarPicture(QColor top, QColor bottom) {
  QImage image(1, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y) {
    double t = y / 15.0;
    image.setPixel(0, y,
                   qRgb(int(top.red() * (1 - t) + bottom.red() * t),
                        int(top.green() * (1 - t) + bottom.green() * t),
                        int(top.blue() * (1 - t) + bottom.blue() * t)));
  }
  return QPixmap::fromImage(image);
}

}  // namespace

QImage BuiltInLoadingPicture() {
  QImage image(336, 95, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 0, 95);
  gradient.setColorAt(0, QColor(255, 236, 96));
  gradient.setColorAt(1, QColor(240, 180, 20));
  painter.fillRect(image.rect(), gradient);
  painter.setPen(QColor(60, 40, 0));
  QFont font("DejaVu Sans", 20, QFont::Bold);
  painter.setFont(font);
  painter.drawText(QRect(0, 8, 336, 44), Qt::AlignCenter, "Vantor");
  painter.setPen(QColor(90, 60, 0));
  painter.drawRect(0, 0, 335, 94);
  return image;
}

TRunnerForm::TRunnerForm()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      LoadImage(this),
      LoadEmptyShape(this),
      LoadFullShape(this),
      LoadLabel(this) {
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::yellow);
  setPalette(palette);
  LoadImage.setPixmap(QPixmap::fromImage(BuiltInLoadingPicture()));
  LoadImage.move(0, 0);
  LoadImage.adjustSize();
  LoadEmptyShape.setPixmap(BarPicture(QColor(250, 250, 250), QColor(200, 200, 200)));
  LoadEmptyShape.setScaledContents(true);
  LoadEmptyShape.setGeometry(24, 64, 289, 16);
  LoadFullShape.setPixmap(BarPicture(QColor(90, 150, 255), QColor(20, 60, 180)));
  LoadFullShape.setScaledContents(true);
  LoadFullShape.setGeometry(24, 66, 105, 14);
  LoadLabel.setGeometry(32, 64, 273, 17);
  LoadLabel.setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  LoadLabel.setAttribute(Qt::WA_TranslucentBackground);
  QFont labelFont("DejaVu Sans");
  labelFont.setPointSize(8);
  LoadLabel.setFont(labelFont);
  LoadLabel.setStyleSheet("color: black; background: transparent;");
  LoadLabel.hide();
  setFixedSize(336, 95);
  CenterOnScreen();
  StartTimer.setInterval(100);
  StartTimer.setSingleShot(false);
  EndTimer.setInterval(100);
}

// Centres the whole window, border included.
void TRunnerForm::CenterOnScreen() {
  CentreOnScreen(*this);
}

void TRunnerForm::Show(const Bitmap24 *picture, bool showProgressBar, bool debugMode) {
  if (picture && picture->Width > 0 && picture->Height > 0)
    LoadImage.setPixmap(QPixmap::fromImage(ImageToQImage(*picture)));
  LoadImage.adjustSize();
  LoadEmptyShape.setVisible(showProgressBar);
  LoadFullShape.setVisible(showProgressBar);
  LoadLabel.setVisible(showProgressBar);
  setFixedSize(LoadImage.size());
  Layout();
  CenterOnScreen();
  SetProgress(0, debugMode ? "Loading" : "");
  show();
}

void TRunnerForm::Layout() {
  int w = width();
  int h = height();
  LoadEmptyShape.setGeometry(24, h - 32, w - 2 * 24, 16);
  LoadFullShape.move(24, h - 30);
  LoadLabel.move(32, h - 32);
}

void TRunnerForm::SetProgress(int percent, const std::string &text) {
  int full = RealToInt(double(percent) * LoadEmptyShape.width() / 100.0);
  LoadFullShape.resize(full, 14);
  LoadLabel.setText(QString::fromLatin1(text.data(), qsizetype(text.size())));
}

void TRunnerForm::Hide() {
  LoadImage.hide();
  LoadImage.clear();
  LoadEmptyShape.hide();
  LoadFullShape.hide();
  LoadLabel.hide();
  hide();
}

void TRunnerForm::ShowForGame(QtInput *input) {
  input_ = input;
  setMouseTracking(true);
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TRunnerForm::FocusWindowChanged,
          Qt::UniqueConnection);
  activateWindow();
}

// The window system's word, not the widgets': the form is hidden and shown again on its
// way from the loading window to the game window, and the widgets' record of the active
// window, emptied by the hiding, stays empty when the window shows again with the focus
// it had (so a game that freezes while inactive never started).
bool TRunnerForm::HasKeyboard() const {
  const QWindow *handle = windowHandle();
  return handle && handle == QGuiApplication::focusWindow();
}

// Another window now takes the keys (a dialog, another program, the window itself hidden
// for a switch to full screen): the releases of the keys held now will never come here.
void TRunnerForm::FocusWindowChanged(QWindow *focus) {
  if (!input_) return;
  if (focus != windowHandle())
    input_->FocusLost();
  else
    FollowPointer();  // it may have moved over the window that had the keys
}

// The pointer's place in the window changes without any move of the pointer when the
// window moves or changes size (full screen and back), and moves over other windows (a
// splash, a dialog) never come here.
void TRunnerForm::FollowPointer() {
  if (input_ && gameMode_) input_->PointerAt(PointerPixel());
}

// Asked of the window system itself: where Qt believes the window is can lag behind a
// window manager that moves it back after full screen.
QPoint TRunnerForm::PointerPixel() const {
  if (std::optional<QPoint> pixel = PointerPixelIn(windowHandle())) return *pixel;
  return (QPointF(mapFromGlobal(QCursor::pos())) * PixelRatio()).toPoint();
}

double TRunnerForm::PixelRatio() const {
  return devicePixelRatioF();
}

QSize TRunnerForm::ClientPixels() const {
  return size() * PixelRatio();
}

ScreenRoom TRunnerForm::Room() const {
  QScreen *screen = this->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  QSize frame = frameMargins_.isEmpty() ? FrameAllowance : frameMargins_;
  return {screen->availableGeometry().size() * PixelRatio(), frame * PixelRatio()};
}

void TRunnerForm::moveEvent(QMoveEvent *event) {
  QWidget::moveEvent(event);
  FollowPointer();
}

void TRunnerForm::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  FollowPointer();
}

void TRunnerForm::LayOutForGame(bool fullScreen, int width, int height) {
  if (!gameMode_) {
    gameMode_ = true;
    for (QLabel *label : {&LoadImage, &LoadEmptyShape, &LoadFullShape, &LoadLabel}) label->hide();
    setAutoFillBackground(false);
  }
  Qt::WindowFlags flags = Qt::Window;
  if (fullScreen)
    flags |= Qt::FramelessWindowHint;
  else
    flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
             Qt::WindowCloseButtonHint;
  if (onTop_) flags |= Qt::WindowStaysOnTopHint;
  QScreen *screen = QGuiApplication::primaryScreen();
  QRect desktop = screen ? screen->geometry() : QRect(0, 0, width, height);
  // Whole points that hold the pixels asked for: a ratio that is no whole number leaves at
  // most a pixel of black beside the picture.
  double ratio = PixelRatio();
  QSize client = fullScreen ? desktop.size()
                            : QSize(int(std::ceil(width / ratio)), int(std::ceil(height / ratio)));
  // Every room start lays the window out again: one that already fits stays as it is
  // instead of flickering, or jumping back to the centre after the player moved it.
  if (isVisible() && flags == gameFlags_ && client == size()) return;
  // New flags hide the window; a mere change of size keeps it on the screen.
  if (flags != gameFlags_) {
    hide();
    bool onTopChanged = (flags ^ windowFlags()).testFlag(Qt::WindowStaysOnTopHint);
    setWindowFlags(flags);
    gameFlags_ = flags;
    // Qt would build the native window anew as it shows, and show it once unpainted with
    // no background at all; built anew now, it takes the black one below first.
    if (onTopChanged) {
      destroy(true, false);
      create();
    }
  }
  // The window system shows the area a window grows by before the game has painted it, and
  // a transition into a larger room keeps the game from painting for a while.
  winId();  // a form that never showed has no native window yet
  ShowUnpaintedAreasBlack(windowHandle());
  if (!fullScreen && isVisible()) ResizeCentred(client);
  setFixedSize(client);
  fullScreen_ = fullScreen;
  // The client area covers the screen: a move would place the outer window, whose border
  // after a switch from window mode may still be the old one.
  if (fullScreen) setGeometry(desktop);
  // The display is set up at a default size before the first room gives the real one: the
  // window waits for its first picture rather than showing an empty black one first.
  if (frame_.isNull()) {
    revealPending_ = true;
    return;
  }
  Reveal();
}

// One request to the window system for the new size and the centred place: after two it
// would show the window for a moment at its old corner with its new size.
void TRunnerForm::ResizeCentred(QSize client) {
  QSize frame = frameGeometry().size() - size();
  QPoint clientOffset = geometry().topLeft() - frameGeometry().topLeft();
  // Limits that admit both sizes, so that neither limit resizes the window on its own.
  setMinimumSize(client.boundedTo(size()));
  setMaximumSize(client.expandedTo(size()));
  setGeometry(QRect(CentreIn(ScreenArea(), client + frame) + clientOffset, client));
}

void TRunnerForm::Reveal() {
  revealPending_ = false;
  // Frameless and sized to the screen already; asking for the full-screen state as well
  // lets a window manager put it above its panels.
  if (fullScreen_)
    showFullScreen();
  else
    showNormal();
  centrePending_ = false;
  if (!fullScreen_) {
    CenterOnScreen();
    // A window manager adds its border only after the window shows: until then the outer
    // size is the client's, and the window is centred again once the border is known.
    centrePending_ = frameGeometry().size() == size();
  }
  activateWindow();
  // A new style gives the form a new native window: the windows kept over it (the debug
  // window) are tied to it again, which the window system learns when they show.
  for (QWidget *over : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (over->isWindow() && over->isVisible()) {
      over->hide();
      over->show();
    }
}

void TRunnerForm::SetStayOnTop(bool onTop) {
  onTop_ = onTop;
}

void TRunnerForm::PresentFrame(const QImage &frame, const QRect &target) {
  frame_ = frame;
  target_ = target;
  if (revealPending_) Reveal();
  if (centrePending_ && frameGeometry().size() != size()) {
    centrePending_ = false;
    CenterOnScreen();
  }
  if (!fullScreen_ && isVisible() && frameGeometry().size() != size())
    frameMargins_ = frameGeometry().size() - size();
  // Not every move of the window reaches Qt as an event (a window manager settling it after
  // full screen): the pointer is looked at again with every frame, not only when it moves.
  FollowPointer();
  repaint();
}

void TRunnerForm::paintEvent(QPaintEvent *event) {
  if (!gameMode_) {
    QWidget::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (frame_.isNull()) return;
  // The target is in the screen's pixels: a zoom of 3 is 3 of them a game pixel, however
  // many points that is.
  double ratio = PixelRatio();
  painter.scale(1 / ratio, 1 / ratio);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth_);
  painter.drawImage(target_, frame_);
}

bool TRunnerForm::TakeZoomKey(const QKeyEvent &event) {
  if (!ZoomKey || !gameMode_ || !event.modifiers().testFlag(Qt::ControlModifier)) return false;
  int step = 0;
  switch (event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // the plus key without Shift
      step = 1;
      break;
    case Qt::Key_Minus:
      step = -1;
      break;
    case Qt::Key_0:
      break;
    default:
      return false;
  }
  zoomKeysDown_.insert(event.key());
  // One press is one step, however long it is held.
  if (!event.isAutoRepeat()) ZoomKey(step);
  return true;
}

void TRunnerForm::keyPressEvent(QKeyEvent *event) {
  if (TakeZoomKey(*event)) return;
  if (input_) input_->KeyPressEvent(*event);
}
void TRunnerForm::keyReleaseEvent(QKeyEvent *event) {
  if (zoomKeysDown_.count(event->key())) {
    if (!event->isAutoRepeat()) zoomKeysDown_.erase(event->key());
    return;
  }
  if (input_) input_->KeyReleaseEvent(*event);
}
void TRunnerForm::mouseMoveEvent(QMouseEvent *event) {
  if (!input_) return;
  // In points the event's place may be a pixel off.
  if (PixelRatio() != 1)
    input_->PointerAt(PointerPixel());
  else
    input_->MouseMoveEvent(*event, 1);
}
void TRunnerForm::mousePressEvent(QMouseEvent *event) {
  if (input_) input_->MousePressEvent(*event);
}
void TRunnerForm::mouseReleaseEvent(QMouseEvent *event) {
  if (input_) input_->MouseReleaseEvent(*event);
}

// A hidden window has lost the keys even when the window system hands them back before
// the application heard of it, as when a switch to full screen hides it to restyle it.
void TRunnerForm::hideEvent(QHideEvent *event) {
  if (input_) input_->FocusLost();
  QWidget::hideEvent(event);
}

void TRunnerForm::closeEvent(QCloseEvent *event) {
  // The game decides: the close button acts as Escape, which may end it.
  if (input_ && GameRunning()) {
    input_->CloseEvent();
    event->ignore();
    return;
  }
  event->accept();
}
