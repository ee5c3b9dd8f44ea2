#pragma once

#include <cstdint>

// The kinds a sound resource can have, with what each means to a game; every kind not
// listed plays as a normal sound.
constexpr int32_t SoundKindNoData = -1;
constexpr int32_t SoundKindMusic = 1;

struct SoundKindInfo {
  int32_t Kind;
  const char *Meaning;
};

inline constexpr SoundKindInfo SoundKinds[] = {
    {SoundKindNoData, "no data: the sound holds no file and plays nothing"},
    {0, "a normal sound (as is every kind not listed here)"},
    {SoundKindMusic, "background music: playing it first stops every other background music"},
};
