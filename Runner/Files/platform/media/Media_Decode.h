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

// How long the media plays, in whole milliseconds as a media player gives it; -1 when it
// could not be decoded.
int64_t MediaLengthMs(const DecodedMedia &media);

// The rate MIDI is rendered at when no device asks for its own.
inline constexpr uint32_t MidiRenderRate = 44100;

// How long a media file plays (MIDI rendered at MidiRenderRate); -1 when it cannot be
// decoded.
int64_t MediaFileLengthMs(const std::vector<uint8_t> &bytes);

// The General MIDI sound font that MIDI files are rendered with.
extern const char *const MidiSoundFont;

// MIDI files (by their header) are rendered with the sound font at `midiRate`; every other
// file goes to the sample-file library, which knows the format from the bytes themselves.
DecodedMedia DecodeMedia(const std::vector<uint8_t> &bytes, uint32_t midiRate,
                         const std::string &soundFont = MidiSoundFont);
