#include "resources/Collision_Main.h"

#include <cmath>

#include "platform/Platform.h"

namespace {

// Masks of every image, or false when an image is not a 24-bit picture of the sprite's
// size (a smaller one would be read beyond its rows).
bool BuildMasks(const CSprite &sprite, CImageMask &entry) {
  for (int i = 0; i < entry.ImageCount; ++i) {
    const Bitmap24 *image = sprite.PeekImage(i);
    if (!image || image->BitDepth != 24 || image->Width != entry.Width ||
        image->Height != entry.Height)
      return false;
    CMask mask;
    mask.Width = entry.Width;
    mask.Height = entry.Height;
    mask.Bits.assign(size_t(mask.Width) * size_t(mask.Height), 0);
    if (mask.Bits.empty()) {
      entry.Masks.push_back(std::move(mask));
      continue;
    }
    const uint8_t *transparent = image->Row(image->Height - 1);
    for (int y = 0; y < mask.Height; ++y) {
      const uint8_t *pixel = image->Row(y);
      for (int x = 0; x < mask.Width; ++x, pixel += 3)
        mask.Bits[size_t(x) * size_t(mask.Height) + size_t(y)] =
            pixel[0] != transparent[0] || pixel[1] != transparent[1] || pixel[2] != transparent[2];
    }
    entry.Masks.push_back(std::move(mask));
  }
  return true;
}

}  // namespace

void CCollisionMasks::Build(const CSpriteList &sprites) {
  entries_.assign(size_t(sprites.Count()), CImageMask());
  for (int s = 0; s < sprites.Count(); ++s) {
    const CSprite *sprite = sprites.Get(s);
    if (!sprite || !sprite->Precise || !sprite->Transparent) continue;
    CImageMask &entry = entries_[size_t(s)];
    entry.ImageCount = sprite->ImageCount;
    if (entry.ImageCount <= 0) continue;
    entry.Width = sprite->Width;
    entry.Height = sprite->Height;
    if (!BuildMasks(*sprite, entry)) {
      ShowMessage("Internal error in creating collision masks.");
      entry.Masks.clear();
      continue;
    }
    entry.Valid = true;
  }
}

bool CCollisionMasks::MaskPoint(int sprite, int image, double x, double y) const {
  const CImageMask *entry = Entry(sprite);
  if (!entry || !entry->Valid || image < 0 || image >= int(entry->Masks.size())) return true;
  // Written so that NaN falls outside as well.
  if (!(x >= 0 && x < entry->Width && y >= 0 && y < entry->Height)) return false;
  return entry->Masks[size_t(image)].At(int(std::floor(x)), int(std::floor(y)));
}
