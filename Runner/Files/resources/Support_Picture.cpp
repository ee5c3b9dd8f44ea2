#include "resources/Support_Picture.h"

#include <algorithm>

std::unique_ptr<Bitmap24> Bitmap24_Create(int width, int height) {
  auto image = std::make_unique<Bitmap24>();
  image->Width = std::max(width, 0);
  image->Height = std::max(height, 0);
  image->Pixels.assign(size_t(image->Width) * size_t(image->Height) * 3, 0);
  return image;
}
