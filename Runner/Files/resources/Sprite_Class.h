#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Resource_List.h"
#include "resources/Support_Bitmap24.h"

// An animated picture: equally sized images with an origin, a bounding box and flags.
class CSprite {
 public:
  int32_t Reserved = 0;
  int32_t BBoxLeft = 0, BBoxTop = 0, BBoxRight = 0, BBoxBottom = 0;
  int32_t ImageCount = 0;
  int32_t Width = 1, Height = 1;
  int32_t XOrigin = 0, YOrigin = 0;
  bool Precise = true;
  bool VideoMemory = true;
  bool LoadOnUse = false;
  bool Transparent = true;

  // Resets every field, then reads the record. An image that is missing, unreadable or
  // not of the sprite's size fails the record.
  bool Load(CStream &stream);
  void Save(CStream &stream) const;

  // A new copy of image `index`, or none when out of range or released.
  std::unique_ptr<Bitmap24> GetImage(int index) const;
  // The held image itself (none as above), for readers that need no copy.
  const Bitmap24 *PeekImage(int index) const;
  void ReleaseImages() { images_.clear(); }
  void SetImages(std::vector<std::unique_ptr<Bitmap24>> images);

 private:
  std::vector<std::unique_ptr<Bitmap24>> images_;
};

class CSpriteList : public ResourceList<CSprite> {
 public:
  void ReleaseAllImages();
};
