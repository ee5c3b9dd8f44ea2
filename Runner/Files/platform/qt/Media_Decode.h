#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A media file decoded for the sound device: stereo float frames, left and right
// interleaved, at `Rate` frames a second; empty when the file cannot be decoded.
struct DecodedMedia {
  uint32_t Rate = 0;
  std::vector<float> Frames;
};

// The General MIDI sound font that MIDI files are rendered with.
extern const char *const MidiSoundFont;

// MIDI files (by their header) are rendered with the sound font at `midiRate`; every other
// file goes to the sample-file library, which knows the format from the bytes themselves.
DecodedMedia DecodeMedia(const std::vector<uint8_t> &bytes, uint32_t midiRate,
                         const std::string &soundFont = MidiSoundFont);
