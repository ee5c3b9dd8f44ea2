#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CSound;

// The format record of a wave file: its first 16 bytes, and for a format other than PCM the
// extra bytes that follow its size.
struct WaveFormat {
  uint16_t FormatTag = 0;
  uint16_t Channels = 0;
  uint32_t SamplesPerSecond = 0;
  uint32_t AverageBytesPerSecond = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
  std::vector<uint8_t> Extra;
};

// Why a wave file could not be read. None of these reaches the game: a sound that cannot
// be read plays silent.
enum class WaveError { None, CannotOpen, NotValid, CannotReadFormat, Corrupt };

// The reader's message for an error ("" for None).
const char *WaveErrorText(WaveError error);

struct WaveFile {
  WaveError Error = WaveError::None;
  WaveFormat Format;
  std::vector<uint8_t> Data;
};

// Reads a RIFF wave file held in memory.
WaveFile ReadWave(const uint8_t *bytes, size_t size);

// Whether a sound is a wave file, by its file type (".wav" in any case); the other sounds
// are media for the media player.
bool IsWave(const CSound &sound);
