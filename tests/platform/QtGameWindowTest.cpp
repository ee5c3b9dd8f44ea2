#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "platform/qt/Qt_Platform.h"

namespace {

TEST(QtGameWindow, IsActiveOnlyWhileTheWindowHasTheKeys) {
  QWidget game;
  QWidget other;
  QtGameWindow window(&game);
  EXPECT_FALSE(window.IsActive());  // not shown yet

  game.show();
  QApplication::setActiveWindow(&game);
  EXPECT_TRUE(window.IsActive());

  other.show();
  QApplication::setActiveWindow(&other);
  EXPECT_FALSE(window.IsActive());
}

}  // namespace
