#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <set>

#include "Forms/TRunnerForm.h"
#include "InputRecorder.h"
#include "platform/qt/Qt_Input.h"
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

// A zoomed picture keeps its pixels square, unless the player prefers it smoothed.
TEST(QtGameWindow, EnlargesSharplyUnlessThePlayerPrefersSmoothPixels) {
  QImage frame(2, 1, QImage::Format_RGB32);
  frame.setPixel(0, 0, qRgb(0, 0, 0));
  frame.setPixel(1, 0, qRgb(255, 255, 255));
  for (ScaleFilter filter : {ScaleFilter::Sharp, ScaleFilter::Smooth}) {
    TRunnerForm form;
    QtGameWindow window(&form);
    PlayerPreferences preferences;
    preferences.Filter = filter;
    window.TakePreferences(preferences);
    window.Layout(false, 60, 30);
    window.Present(frame, QRect(0, 0, 60, 30));
    QImage shown = form.grab().toImage();
    std::set<QRgb> colors;
    for (int x = 0; x < 60; ++x) colors.insert(shown.pixel(x, 15));
    if (filter == ScaleFilter::Sharp) {
      EXPECT_EQ(colors, (std::set<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
      EXPECT_EQ(shown.pixel(29, 15), qRgb(0, 0, 0));
      EXPECT_EQ(shown.pixel(30, 15), qRgb(255, 255, 255));
    } else {
      EXPECT_GT(colors.size(), 2u);
    }
  }
}

// Ctrl+Plus (or the plus key's own Ctrl+=), Ctrl+Minus and Ctrl+0 zoom; the game sees
// neither their presses nor their releases, and everything else as before.
TEST(QtGameWindow, ZoomKeysAreThePlayersNotTheGames) {
  TRunnerForm form;
  QtInput input;
  InputRecorder sink;
  input.SetSink(&sink);
  std::vector<int> steps;
  form.ZoomKey = [&](int step) { steps.push_back(step); };
  form.LayOutForGame(false, 40, 30);
  form.ShowForGame(&input);
  auto key = [&](QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(type, qtKey, modifiers);
    QApplication::sendEvent(&form, &event);
  };
  const std::pair<int, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier},
      {Qt::Key_Equal, Qt::ControlModifier},
      {Qt::Key_Minus, Qt::ControlModifier},
      {Qt::Key_0, Qt::ControlModifier},
      {Qt::Key_Minus, Qt::NoModifier},
  };
  for (const auto &[qtKey, modifiers] : keys) {
    key(QEvent::KeyPress, qtKey, modifiers);
    key(QEvent::KeyRelease, qtKey, modifiers);
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 1, -1, 0}));
  // Only the minus key without Ctrl reached the game.
  EXPECT_EQ(sink.Calls, (std::vector<std::string>{"down 189", "up 189"}));
}

}  // namespace
