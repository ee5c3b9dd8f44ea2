/*
 * Reads and writes a background as a leading 400, its size and flags, then a flag telling whether
 * a picture follows. Save must keep the order Load reads.
 */
#include "resources/Background_Class.h"

bool CBackground::Load(CStream &stream) {
  *this = CBackground();
  if (stream.ReadInt() != 400) return false;
  Width = stream.ReadInt();
  Height = stream.ReadInt();
  Transparent = stream.ReadBool();
  VideoMemory = stream.ReadBool();
  LoadOnUse = stream.ReadBool();
  if (!stream.ReadBool()) return true;
  // Scheme -1 here stores no picture, which a background may lack.
  return Bitmap24_LoadImage(stream, picture_);
}

void CBackground::Save(CStream &stream) const {
  stream.WriteInt(400);
  stream.WriteInt(Width);
  stream.WriteInt(Height);
  stream.WriteBool(Transparent);
  stream.WriteBool(VideoMemory);
  stream.WriteBool(LoadOnUse);
  stream.WriteBool(picture_ != nullptr);
  if (picture_) Bitmap24_SaveImage(stream, picture_.get());
}

// Copies the bitmap into one the caller owns; null when there is no picture, as after
// ReleaseImage.
std::unique_ptr<Bitmap24> CBackground::GetImage() const {
  return picture_ ? std::make_unique<Bitmap24>(*picture_) : nullptr;
}

void CBackgroundList::ReleaseAllImages() {
  for (int i = 0; i < Count(); ++i)
    if (CBackground *background = Get(i)) background->ReleaseImage();
}
