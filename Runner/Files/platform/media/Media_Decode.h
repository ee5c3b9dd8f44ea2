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

// Decoded sound can be thousands of times larger than its file (an hour of silence packs
// into a few hundred kilobytes), and synthesis costs time by the voices it sounds, so what
// decoding one sound may make and cost is bounded.
struct MediaLimits {
  // A sample file that plays longer is unusable (silent); a MIDI song is cut off there, as
  // a loop inside the file never ends.
  double LongestSeconds = 600;
  // The decoded frames of one sound take at most this memory: a sample file that needs
  // more is unusable, a MIDI song is cut off. A device lowers it to what is left of its
  // game's budget.
  uint64_t LargestBytes = uint64_t(256) << 20;
  // A MIDI song is cut off once it has sounded this many seconds of voices (a second of a
  // ten-note chord counts ten), so that held chords at the slowest tempo cannot take
  // minutes of loading.
  double MidiVoiceSeconds = 3000;
};

// The decoded media sounds one game holds at a time take at most this much memory
// together; a sound that would pass it is unusable, as a sound that cannot be read.
inline constexpr uint64_t DecodedMediaBudget = uint64_t(1) << 30;

// The memory a decoded sound takes.
inline uint64_t DecodedBytes(const DecodedMedia &media) {
  return uint64_t(media.Frames.size()) * sizeof(float);
}

// How long the media plays, in whole milliseconds as a media player gives it; -1 when it
// could not be decoded.
int64_t MediaLengthMs(const DecodedMedia &media);

// The rate MIDI is rendered at when no device asks for its own.
inline constexpr uint32_t MidiRenderRate = 44100;

// What a media file decodes to under `limits` (MIDI rendered at MidiRenderRate): how long
// it plays, -1 when it cannot be decoded, and the memory its frames take.
struct MediaMeasure {
  int64_t LengthMs = -1;
  uint64_t Bytes = 0;
};
MediaMeasure MeasureMediaFile(const std::vector<uint8_t> &bytes, const MediaLimits &limits);

// The General MIDI sound font that MIDI files are rendered with.
extern const char *const MidiSoundFont;

// MIDI files (by their header) are rendered with the sound font at `midiRate`; every other
// file goes to the sample-file library, which knows the format from the bytes themselves.
// Nothing (an unusable sound) when the file cannot be decoded within `limits`.
DecodedMedia DecodeMedia(const std::vector<uint8_t> &bytes, uint32_t midiRate,
                         const MediaLimits &limits = {},
                         const std::string &soundFont = MidiSoundFont);
