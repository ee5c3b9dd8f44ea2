#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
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
    int status = command.Run(CommandArguments(argv + 2, argv + argc));
    // Destroying the application would make Qt read the whole font configuration (its
    // font database asks for the configuration in order to free it), a third of a short
    // run's time when the run drew no text; the process ends with the application still
    // standing, as everything else of the run has been done and written.
    std::fflush(nullptr);
    runtime.reset();
    std::exit(status);
  }
  std::fprintf(stderr, "vnt: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
