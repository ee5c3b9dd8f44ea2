// Any bytes given as a game-information page must read into a page: no crash, no hang,
// no read outside the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Fuzz_Application.h"
#include "Help_Rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  RichTextPlainText(std::string(reinterpret_cast<const char *>(data), size));
  return 0;
}
