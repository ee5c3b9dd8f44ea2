// Any bytes given as a game-information page must read into a page: no crash, no hang,
// no read outside the text.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Help_Rtf.h"

// The fuzzer's own start; the corpus replay makes its application itself.
extern "C" int LLVMFuzzerInitialize(int *, char ***argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static QGuiApplication app(argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  RichTextPlainText(std::string(reinterpret_cast<const char *>(data), size));
  return 0;
}
