#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <unistd.h>
#include <cstdio>
#include <cstring>

#include "Commands.h"

namespace {

void PrintUsage(FILE *to) {
  std::fprintf(to, "usage: vnt COMMAND [OPTIONS] ...\n\nCommands:\n");
  for (const VntCommand &command : VntCommands())
    std::fprintf(to, "  %-6s %s\n", command.Name, command.Summary);
  std::fprintf(to, "\n'vnt COMMAND --help' explains a command.\n");
}

}  // namespace

int main(int argc, char **argv) {
  // Images and text need a Gui application; vnt never opens a window.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    // Qt wants a private runtime folder; make one rather than warn on every run.
    QString runtime = QDir::tempPath() + "/vantor-runtime-" + QString::number(::getuid());
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
  }
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);

  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    PrintUsage(stdout);
    return 0;
  }
  for (const VntCommand &command : VntCommands()) {
    if (std::strcmp(argv[1], command.Name) != 0) continue;
    return command.Run(CommandArguments(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "vnt: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
