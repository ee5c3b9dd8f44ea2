// Any bytes given as a splash picture must read into a picture or nothing: no crash, no
// hang, no read outside a buffer. They go the way a game's show_image file does, read from
// a file by the splash reader and decoded by the JPEG decoder (or Qt's readers for other
// formats).
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Fuzz_Application.h"
#include "Runner_Splash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // A file in memory, named as any file is.
  int file = memfd_create("splash", MFD_CLOEXEC);
  if (file < 0) return 0;
  if (::write(file, data, size) == ssize_t(size))
    LoadSplashPicture("/proc/self/fd/" + std::to_string(file));
  ::close(file);
  return 0;
}
