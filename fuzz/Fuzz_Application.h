// The application that Qt's text and picture classes need, made at the fuzzer's own
// start; the corpus replay makes its application itself.
#pragma once

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *, char ***argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static QGuiApplication app(argc, *argv);
  return 0;
}
