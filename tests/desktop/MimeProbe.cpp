// Prints the MIME type the desktop's shared database gives each file named on the command
// line, one a line, as file managers see it (by name and by content).
#include <QCoreApplication>
#include <QMimeDatabase>
#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QMimeDatabase database;
  for (int i = 1; i < argc; ++i)
    std::printf("%s\n", qPrintable(database.mimeTypeForFile(QString::fromLocal8Bit(argv[i])).name()));
  return 0;
}
