#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "Forms/TRunnerForm.h"
#include "platform/qt/Qt_Platform.h"

namespace {

TEST(QtGameWindow, IsActiveOnlyWhileTheWindowHasTheKeys) {
  TRunnerForm game;
  QWidget other;
  QtGameWindow window(&game);
  EXPECT_FALSE(window.IsActive());  // not shown yet

  // The window system's focus decides, not the widgets' record of the active window.
  game.show();
  game.activateWindow();
  QApplication::processEvents();
  EXPECT_TRUE(window.IsActive());

  other.show();
  other.activateWindow();
  QApplication::processEvents();
  EXPECT_FALSE(window.IsActive());
}

// The form becomes the game window: a client area of the screen's size, or the whole
// screen, showing each presented frame scaled into its target on black.
TEST(QtGameWindow, LaysOutForTheGameAndShowsPresentedFrames) {
  TRunnerForm form;
  QtGameWindow window(&form);
  // The display's set-up size comes before the room's: neither shows an empty window.
  window.Layout(false, 640, 480);
  window.Layout(false, 200, 100);
  EXPECT_EQ(window.ClientSize(), QSize(200, 100));
  EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(form.isVisible());

  QImage frame(20, 10, QImage::Format_RGB32);
  frame.fill(qRgb(255, 0, 0));
  frame.setPixel(0, 0, qRgb(0, 0, 255));
  window.Present(frame, QRect(10, 20, 40, 20));  // twice the frame's size
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.size(), QSize(200, 100));
  QImage shown = form.grab().toImage();
  EXPECT_EQ(shown.pixel(5, 5), qRgb(0, 0, 0));
  EXPECT_EQ(shown.pixel(11, 21), qRgb(0, 0, 255));  // pixel (0, 0), doubled
  EXPECT_EQ(shown.pixel(12, 22), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(49, 39), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(50, 40), qRgb(0, 0, 0));

  window.Layout(true, 200, 100);
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.windowState() & Qt::WindowFullScreen);
  EXPECT_EQ(window.ClientSize(), QGuiApplication::primaryScreen()->geometry().size());

  window.SetCaption("Room \xE9");
  EXPECT_EQ(form.windowTitle(), QString::fromLatin1("Room \xE9"));
  window.SetCursorVisible(false);
  EXPECT_EQ(form.cursor().shape(), Qt::BlankCursor);
}

}  // namespace
