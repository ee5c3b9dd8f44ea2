// Any bytes given as a game's sound must load into a sound that plays, or one that is
// silent: no crash, no hang, no read outside a buffer, no memory beyond the limits. The
// bytes go the way a played sound's do, through the headless device: a wave to the wave
// reader, anything else to the media decoders (MIDI to the synthesizer, OGG, FLAC, MP3 and
// other sample files to the sample-file library), chosen by the type its header suggests.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Sound/Sound_Class.h"
#include "platform/headless/Headless_Sound.h"
#include "platform/media/Media_Decode.h"

namespace {

const char *TypeOf(const uint8_t *data, size_t size) {
  auto starts = [&](const char *magic) {
    return size >= std::strlen(magic) && std::memcmp(data, magic, std::strlen(magic)) == 0;
  };
  if (starts("RIFF")) return ".wav";
  if (starts("MThd")) return ".mid";
  if (starts("OggS")) return ".ogg";
  if (starts("fLaC")) return ".flac";
  return ".mp3";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  CSound sound;
  sound.Kind = 1;
  sound.FileType = TypeOf(data, size);
  sound.HasData = true;
  sound.Data.assign(data, data + size);
  HeadlessSound device;
  // The game's limits scaled down, so that each input decodes in a moment.
  device.MediaLength = [](const std::vector<uint8_t> &bytes, const MediaLimits &limits) {
    MediaLimits small = limits;
    small.LongestSeconds = 20;
    small.LargestBytes = std::min<uint64_t>(limits.LargestBytes, uint64_t(8) << 20);
    small.MidiVoiceSeconds = 40;
    return MeasureMediaFile(bytes, small);
  };
  device.Play(0, sound, false);
  device.IsPlaying(0, sound);
  device.Discard(0);
  return 0;
}
