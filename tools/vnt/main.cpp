#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Commands.h"

namespace {

void PrintUsage(FILE *to) {
  std::fprintf(to, "usage: vnt COMMAND [OPTIONS] ...\n\nCommands:\n");
  for (const VntCommand &command : VntCommands())
    std::fprintf(to, "  %-9s %s\n", command.Name, command.Summary);
  std::fprintf(to,
               "\n'vnt COMMAND --help' explains a command; 'vnt --version' prints the version.\n");
}

}  // namespace

int main(int argc, char **argv) {
  // Images and text need a Gui application; vnt never opens a window.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt wants a private runtime folder; make one for the run rather than warn on every run.
  // A fresh, unguessable one: a fixed name in the shared temporary folder could be taken
  // first by another user.
  std::unique_ptr<QTemporaryDir> runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    runtime = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/vnt-runtime-XXXXXX");
    if (runtime->isValid()) qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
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
  if (!std::strcmp(argv[1], "--version")) {
    std::printf("vnt (Vantor) %s\n", VANTOR_VERSION);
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
