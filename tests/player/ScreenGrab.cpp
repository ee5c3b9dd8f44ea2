// Writes the whole X screen to each file named; the suffix picks the format. The player's
// window test reads the pixels of one and keeps another for people to look at.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  QScreen *screen = QGuiApplication::primaryScreen();
  if (!screen || argc < 2) {
    std::fprintf(stderr, "usage: screen_grab FILE...\n");
    return 2;
  }
  QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB888);
  for (int i = 1; i < argc; ++i) {
    if (!image.save(QString::fromLocal8Bit(argv[i]))) {
      std::fprintf(stderr, "screen_grab: cannot write %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
