#include <QGuiApplication>
#include <gtest/gtest.h>

// Image code uses QImage, which wants a Gui application; the offscreen
// platform keeps tests free of a display.
int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
