#pragma once

#include <cstdint>
#include <vector>

#include "resources/Sprite_Class.h"

// Which pixels of one image are solid, as rows of bits: column x of a row is bit x % 64 of
// its word x / 64. Every row ends in a word of zeros, so that 64 bits may be read from any
// column of the row with two words and no test for the row's end.
struct CMask {
  int32_t Width = 0, Height = 0;
  int32_t RowWords = 0;  // words per row, the closing zero word included
  std::vector<uint64_t> Bits;
  const uint64_t *Row(int y) const { return Bits.data() + size_t(y) * size_t(RowWords); }
  bool At(int x, int y) const { return (Row(y)[x >> 6] >> (x & 63) & 1) != 0; }
};

// The masks of one sprite; valid only for precise, transparent sprites with images.
struct CImageMask {
  bool Valid = false;
  int32_t Width = 0, Height = 0, ImageCount = 0;
  std::vector<CMask> Masks;
};

class CCollisionMasks {
 public:
  // Builds one entry per sprite slot. An image that is missing, not a 24-bit image or not
  // of the sprite's size shows "Internal error in creating collision masks." and leaves
  // that sprite without mask.
  void Build(const CSpriteList &sprites);
  void Clear() { entries_.clear(); }
  // Is point (x, y) of image `image` of sprite `sprite` solid? A sprite without a valid
  // mask (or an image index it has no mask for) is solid everywhere; outside the image
  // nothing is.
  bool MaskPoint(int sprite, int image, double x, double y) const;
  const CImageMask *Entry(int sprite) const {
    return sprite >= 0 && size_t(sprite) < entries_.size() ? &entries_[size_t(sprite)] : nullptr;
  }
  // The mask that MaskPoint reads for that image, or none where it answers true everywhere.
  const CMask *ImageMask(int sprite, int image) const {
    const CImageMask *entry = Entry(sprite);
    if (!entry || !entry->Valid || image < 0 || image >= int(entry->Masks.size())) return nullptr;
    return &entry->Masks[size_t(image)];
  }

 private:
  std::vector<CImageMask> entries_;
};

// Two masks laid on one plane at whole pixels, each with its top-left corner at the given
// point; no mask stands for one solid everywhere. Is some pixel of the area (edges
// included) solid in both?
struct MaskPlacement {
  const CMask *Mask;
  int64_t X, Y;
};
struct MaskArea {
  int64_t Left, Top, Right, Bottom;
};
bool MasksMeet(const MaskPlacement &a, const MaskPlacement &b, MaskArea area);
