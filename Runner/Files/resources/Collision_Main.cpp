#include "resources/Collision_Main.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Platform.h"

namespace {

CMask SolidPixels(const Bitmap24 &image, int32_t width, int32_t height) {
  CMask mask;
  mask.Width = width;
  mask.Height = height;
  mask.RowWords = (width + 63) / 64 + 1;
  // A picture without pixels has no rows to test (its box is empty), so none are made: a
  // sprite of no width may still claim 2^31 - 1 rows.
  if (width <= 0 || height <= 0) return mask;
  mask.Bits.assign(size_t(mask.RowWords) * size_t(height), 0);
  const uint8_t *transparent = image.Row(height - 1);
  for (int y = 0; y < height; ++y) {
    const uint8_t *pixel = image.Row(y);
    uint64_t *row = mask.Bits.data() + size_t(y) * size_t(mask.RowWords);
    for (int x = 0; x < width; ++x, pixel += 3)
      if (pixel[0] != transparent[0] || pixel[1] != transparent[1] || pixel[2] != transparent[2])
        row[x >> 6] |= uint64_t(1) << (x & 63);
  }
  return mask;
}

// Masks of every image, or false when an image is not a 24-bit picture of the sprite's
// size (a smaller one would be read beyond its rows).
bool BuildMasks(const CSprite &sprite, CImageMask &entry) {
  for (int i = 0; i < entry.ImageCount; ++i) {
    const Bitmap24 *image = sprite.PeekImage(i);
    if (!image || image->BitDepth != 24 || image->Width != entry.Width ||
        image->Height != entry.Height)
      return false;
    entry.Masks.push_back(SolidPixels(*image, entry.Width, entry.Height));
  }
  return true;
}

// Where a column lies in the rows of a mask: its word and its bit.
struct RowWindow {
  int64_t Word;
  unsigned Shift;
  explicit RowWindow(int64_t column) : Word(column >> 6), Shift(unsigned(column & 63)) {}
  // The 64 columns from the window's column on, `chunk` words further along the row.
  uint64_t Bits(const uint64_t *row, int64_t chunk) const {
    const uint64_t *word = row + Word + chunk;
    // Two shifts, because one by 64 would be undefined where the window starts on a word.
    return word[0] >> Shift | (word[1] << 1) << (63 - Shift);
  }
};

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
  const CMask *mask = ImageMask(sprite, image);
  if (!mask) return true;
  // Written so that NaN falls outside as well.
  if (!(x >= 0 && x < mask->Width && y >= 0 && y < mask->Height)) return false;
  return mask->At(int(std::floor(x)), int(std::floor(y)));
}

bool MasksMeet(const MaskPlacement &a, const MaskPlacement &b, MaskArea area) {
  // Outside its mask a partner has no solid pixel.
  auto clip = [&area](const MaskPlacement &placed) {
    if (!placed.Mask) return;
    area.Left = std::max(area.Left, placed.X);
    area.Top = std::max(area.Top, placed.Y);
    area.Right = std::min(area.Right, placed.X + placed.Mask->Width - 1);
    area.Bottom = std::min(area.Bottom, placed.Y + placed.Mask->Height - 1);
  };
  clip(a);
  clip(b);
  if (area.Left > area.Right || area.Top > area.Bottom) return false;
  const MaskPlacement &first = a.Mask ? a : b, &second = a.Mask ? b : a;
  if (!first.Mask) return true;
  const int64_t chunks = (area.Right - area.Left) / 64 + 1;
  // The last chunk of a row keeps only the columns inside the area.
  const int64_t lastColumns = (area.Right - area.Left) % 64 + 1;
  const uint64_t lastChunk = lastColumns == 64 ? ~uint64_t(0) : (uint64_t(1) << lastColumns) - 1;
  const RowWindow firstWindow(area.Left - first.X), secondWindow(area.Left - second.X);
  const uint64_t *firstRow = first.Mask->Row(int(area.Top - first.Y));
  const size_t firstStep = size_t(first.Mask->RowWords);
  const int64_t rows = area.Bottom - area.Top + 1;
  if (!second.Mask) {
    // Solid everywhere, the partner takes every column of the area.
    for (int64_t y = 0; y < rows; ++y, firstRow += firstStep)
      for (int64_t chunk = 0; chunk < chunks; ++chunk)
        if (firstWindow.Bits(firstRow, chunk) & (chunk == chunks - 1 ? lastChunk : ~uint64_t(0)))
          return true;
    return false;
  }
  const uint64_t *secondRow = second.Mask->Row(int(area.Top - second.Y));
  const size_t secondStep = size_t(second.Mask->RowWords);
  if (chunks == 1) {  // the common case of sprites, written out for speed
    for (int64_t y = 0; y < rows; ++y, firstRow += firstStep, secondRow += secondStep)
      if (firstWindow.Bits(firstRow, 0) & secondWindow.Bits(secondRow, 0) & lastChunk) return true;
    return false;
  }
  for (int64_t y = 0; y < rows; ++y, firstRow += firstStep, secondRow += secondStep)
    for (int64_t chunk = 0; chunk < chunks; ++chunk)
      if (firstWindow.Bits(firstRow, chunk) & secondWindow.Bits(secondRow, chunk) &
          (chunk == chunks - 1 ? lastChunk : ~uint64_t(0)))
        return true;
  return false;
}
