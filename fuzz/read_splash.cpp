// Any bytes as a splash picture file: read through the splash reader (the JPEG decoder for
// JPEG, the image readers otherwise) to a picture or to nothing, with no crash, no hang and
// no read outside a buffer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Runner_Splash.h"
#include "resources/Support_Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  DecodeJpeg(data, size);
  static const std::string path = [] {
    std::string name = "/tmp/vantor-fuzz-splash-XXXXXX";
    int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    return name;
  }();
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  LoadSplashPicture(path);
  return 0;
}
