#pragma once

#include <cstdint>
#include <vector>

#include "resources/Sprite_Class.h"

// Which pixels of one image are solid: one byte per pixel, 1 solid, 0 transparent.
struct CMask {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Bits;  // column by column: index x * Height + y
  bool At(int x, int y) const { return Bits[size_t(x) * size_t(Height) + size_t(y)] != 0; }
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

 private:
  std::vector<CImageMask> entries_;
};
