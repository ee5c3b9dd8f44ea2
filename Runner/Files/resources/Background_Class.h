/*
 * Holds a background's settings and its optional picture, which the class owns alone and can drop
 * while the settings stay.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "Resource_List.h"
#include "resources/Support_Bitmap24.h"

// A single picture that room layers show.
class CBackground {
 public:
  int32_t Width = 0, Height = 0;
  bool Transparent = false;
  bool VideoMemory = false;
  bool LoadOnUse = false;

  bool Load(CStream &stream);
  void Save(CStream &stream) const;

  std::unique_ptr<Bitmap24> GetImage() const;
  // Borrowed: the pointer dies with the next ReleaseImage, SetPicture or Load.
  const Bitmap24 *PeekImage() const { return picture_.get(); }
  void ReleaseImage() { picture_.reset(); }
  void SetPicture(std::unique_ptr<Bitmap24> picture) { picture_ = std::move(picture); }

 private:
  std::unique_ptr<Bitmap24> picture_;
};

class CBackgroundList : public ResourceList<CBackground> {
 public:
  void ReleaseAllImages();
};
