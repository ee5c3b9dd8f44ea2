// Any bytes given as a wave file must read or be refused with the reader's error: no
// crash, no hang, no read outside a buffer.
#include <cstddef>
#include <cstdint>

#include "Sound/Sound_Wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ReadWave(data, size);
  return 0;
}
