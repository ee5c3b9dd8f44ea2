/*
 * Parses a RIFF wave file held in memory into its format record and sample bytes. ReadWave checks
 * the outer header, then calls FindChunk twice, both times from offset 12, so the format and data
 * chunks may come in either order. The first check that fails returns a WaveFile carrying just its
 * error.
 */
#include "Sound/Sound_Wave.h"

#include <cstring>
#include <string>

#include "Sound/Sound_Class.h"

namespace {

// Built byte by byte, so the processor's byte order and the alignment of p do not matter: 0x44
// 0xAC gives 0xAC44, which is 44100.
uint16_t Little16(const uint8_t *p) {
  return uint16_t(p[0] | p[1] << 8);
}

uint32_t Little32(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct Chunk {
  size_t Body = 0;  // offset of the chunk's data
  uint32_t Size = 0;
};

// Walks the chunks between `from` and `end`; a header that cannot be read whole ends the
// search.
bool FindChunk(const uint8_t *bytes, size_t size, size_t from, uint64_t end, const char *id,
               Chunk &found) {
  // Kept in 64 bits so that a chunk length near 4 GB cannot wrap the position round.
  uint64_t at = from;
  while (at + 8 <= end && at + 8 <= size) {
    uint32_t length = Little32(bytes + at + 4);
    if (std::memcmp(bytes + at, id, 4) == 0) {
      found = {size_t(at + 8), length};
      return true;
    }
    // Chunks are padded to an even length: one of 5 bytes at offset 12 puts the next header at 12
    // + 8 + 5 + 1 = 26.
    at += 8 + uint64_t(length) + (length & 1);
  }
  return false;
}

WaveFile Failed(WaveError error) {
  WaveFile wave;
  wave.Error = error;
  return wave;
}

}  // namespace

const char *WaveErrorText(WaveError error) {
  switch (error) {
    case WaveError::None:
      return "";
    case WaveError::CannotOpen:
      return "Cannot open wave file";
    case WaveError::NotValid:
      return "Not a valid wave file";
    case WaveError::CannotReadFormat:
      return "Cannot read the wave file";
    case WaveError::Corrupt:
      return "Corrupt wave file";
  }
  return "";
}

WaveFile ReadWave(const uint8_t *bytes, size_t size) {
  if (size < 8) return Failed(WaveError::CannotOpen);
  if (std::memcmp(bytes, "RIFF", 4) != 0) return Failed(WaveError::NotValid);
  // A RIFF chunk is entered with its form type; without one it cannot be entered at all.
  if (size < 12) return Failed(WaveError::CannotOpen);
  if (std::memcmp(bytes + 8, "WAVE", 4) != 0) return Failed(WaveError::NotValid);
  // The size field leaves out its own 8 bytes of header, so a 44-byte file stores 36.
  const uint64_t riffEnd = 8 + uint64_t(Little32(bytes + 4));

  Chunk format;
  if (!FindChunk(bytes, size, 12, riffEnd, "fmt ", format) || format.Size < 16)
    return Failed(WaveError::NotValid);
  // The record is read from the file, not the chunk: a short chunk lends it the next bytes.
  if (format.Body + 16 > size) return Failed(WaveError::CannotReadFormat);
  WaveFile wave;
  const uint8_t *record = bytes + format.Body;
  wave.Format.FormatTag = Little16(record);
  wave.Format.Channels = Little16(record + 2);
  wave.Format.SamplesPerSecond = Little32(record + 4);
  wave.Format.AverageBytesPerSecond = Little32(record + 8);
  wave.Format.BlockAlign = Little16(record + 12);
  wave.Format.BitsPerSample = Little16(record + 14);
  if (wave.Format.FormatTag != 1) {
    // The count of extra bytes sits at offset 16, so 18 bytes must be present before it is read.
    if (format.Body + 18 > size) return Failed(WaveError::CannotReadFormat);
    size_t extra = Little16(record + 16);
    if (format.Body + 18 + extra > size) return Failed(WaveError::NotValid);
    wave.Format.Extra.assign(record + 18, record + 18 + extra);
  }

  Chunk data;
  if (!FindChunk(bytes, size, 12, riffEnd, "data", data)) return Failed(WaveError::NotValid);
  // A data chunk that runs past the buffer is refused whole, not cut to what is there.
  if (uint64_t(data.Body) + data.Size > size) return Failed(WaveError::Corrupt);
  wave.Data.assign(bytes + data.Body, bytes + data.Body + data.Size);
  return wave;
}

bool IsWave(const CSound &sound) {
  const std::string &type = sound.FileType;
  if (type.size() != 4 || type[0] != '.') return false;
  // Setting bit 0x20 makes an ASCII capital small: 'W' (0x57) becomes 'w' (0x77).
  for (size_t i = 1; i < 4; ++i)
    if ((type[i] | 0x20) != "wav"[i - 1]) return false;
  return true;
}
