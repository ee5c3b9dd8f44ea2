#ifdef VANTOR_TEST_WIDGETS
#include <QApplication>
#else
#include <QGuiApplication>
#endif
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>

// Image code uses QImage, which wants a Gui application (forms want a full one); the
// offscreen platform keeps tests free of a display.
int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Text pixels depend on the fonts: a test program run by hand sees the pinned ones too.
  if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
    qputenv("FONTCONFIG_FILE", VANTOR_TEST_DATA "/support/fonts.conf");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    QString runtime = QDir::tempPath() + "/vantor-tests-" + QString::number(::getuid());
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
  }
#ifdef VANTOR_TEST_WIDGETS
  QApplication app(argc, argv);
#else
  QGuiApplication app(argc, argv);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
