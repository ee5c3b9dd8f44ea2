/*
 * Loads and saves one sound's record, with both sides handling the fields in the same order and
 * the data block present only for kinds other than SoundKindNoData.
 */
#include "Sound/Sound_Class.h"

#include "Sound/Sound_Kind.h"

bool CSound::Load(CStream &stream) {
  *this = CSound();
  // The reset above means a refused record leaves plain defaults.
  if (stream.ReadInt() != 400) return false;
  Kind = stream.ReadInt();
  FileType = stream.ReadString();
  if (Kind != SoundKindNoData) {
    auto block = stream.ReadBlock();
    Data = block->TakeBytes();
    HasData = true;
  }
  WithEffects = stream.ReadBool();
  Buffers = stream.ReadInt();
  LoadOnUse = stream.ReadBool();
  return true;
}

void CSound::Save(CStream &stream) const {
  stream.WriteInt(400);
  stream.WriteInt(Kind);
  stream.WriteString(FileType);
  if (Kind != SoundKindNoData) stream.WriteBlock(Data);
  stream.WriteBool(WithEffects);
  stream.WriteInt(Buffers);
  stream.WriteBool(LoadOnUse);
}
