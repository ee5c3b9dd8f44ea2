#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Resource_List.h"

// A sound resource: the bytes of a sound file and how it is to be played.
class CSound {
 public:
  int32_t Kind = -1;  // -1 no data, 1 background music, else a normal sound
  std::string FileType;
  bool HasData = false;
  std::vector<uint8_t> Data;
  int32_t Buffers = 1;
  bool WithEffects = false;
  bool LoadOnUse = false;
  std::string FileName;  // the temporary file once prepared

  bool Load(CStream &stream);
  void Save(CStream &stream) const;
};

using CSoundList = ResourceList<CSound>;
