// Any bytes given as an embedded bitmap file must read into a picture or be refused: no
// crash, no hang, no read outside a buffer, no picture larger than the image budget.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "resources/Support_Bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  CStream stream(std::vector<uint8_t>(data, data + size));
  try {
    Bmp_Read(stream);
  } catch (const StreamError &) {
  }
  return 0;
}
