/*
 * Converts a sprite to and from its record, which starts with the number 400 and ends with the
 * encoded images. Load accepts only images of the sprite's own size and leaves them owned by the
 * sprite. PeekImage lends a pointer into that store and GetImage copies through it, so a lent
 * pointer dies once the images are released, replaced or loaded again.
 */
#include "resources/Sprite_Class.h"

bool CSprite::Load(CStream &stream) {
  *this = CSprite();
  if (stream.ReadInt() != 400) return false;
  Width = stream.ReadInt();
  Height = stream.ReadInt();
  // The box is stored as left, right, bottom, top, not in the order of declaration; Save must
  // match.
  BBoxLeft = stream.ReadInt();
  BBoxRight = stream.ReadInt();
  BBoxBottom = stream.ReadInt();
  BBoxTop = stream.ReadInt();
  Transparent = stream.ReadBool();
  Reserved = stream.ReadInt();
  Precise = stream.ReadBool();
  VideoMemory = stream.ReadBool();
  LoadOnUse = stream.ReadBool();
  XOrigin = stream.ReadInt();
  YOrigin = stream.ReadInt();
  ImageCount = stream.ReadInt();
  // Every image takes at least four bytes: a count the file cannot hold is refused
  // before anything is reserved for it.
  if (ImageCount < 0 || size_t(ImageCount) > stream.Remaining() / 4) return false;
  images_.reserve(size_t(ImageCount));
  for (int32_t i = 0; i < ImageCount; ++i) {
    std::unique_ptr<Bitmap24> image;
    if (!Bitmap24_LoadImage(stream, image)) return false;
    // An entry marked as "no image" loads successfully but empty, hence the null test before the
    // size is compared.
    if (!image || image->Width != Width || image->Height != Height) return false;
    images_.push_back(std::move(image));
  }
  return true;
}

void CSprite::Save(CStream &stream) const {
  stream.WriteInt(400);
  stream.WriteInt(Width);
  stream.WriteInt(Height);
  stream.WriteInt(BBoxLeft);
  stream.WriteInt(BBoxRight);
  stream.WriteInt(BBoxBottom);
  stream.WriteInt(BBoxTop);
  stream.WriteBool(Transparent);
  stream.WriteInt(Reserved);
  stream.WriteBool(Precise);
  stream.WriteBool(VideoMemory);
  stream.WriteBool(LoadOnUse);
  stream.WriteInt(XOrigin);
  stream.WriteInt(YOrigin);
  // Counts the held images, since ImageCount keeps its old value after ReleaseImages and would
  // promise images that do not follow.
  stream.WriteInt(int32_t(images_.size()));
  for (const auto &image : images_) Bitmap24_SaveImage(stream, image.get());
}

const Bitmap24 *CSprite::PeekImage(int index) const {
  if (index < 0 || size_t(index) >= images_.size()) return nullptr;
  return images_[size_t(index)].get();
}

std::unique_ptr<Bitmap24> CSprite::GetImage(int index) const {
  const Bitmap24 *image = PeekImage(index);
  return image ? std::make_unique<Bitmap24>(*image) : nullptr;
}

void CSprite::SetImages(std::vector<std::unique_ptr<Bitmap24>> images) {
  // Width and Height stay unchanged, yet Load refuses images that differ from them.
  images_ = std::move(images);
  ImageCount = int32_t(images_.size());
}

void CSpriteList::ReleaseAllImages() {
  for (int i = 0; i < Count(); ++i)
    if (CSprite *sprite = Get(i)) sprite->ReleaseImages();
}
