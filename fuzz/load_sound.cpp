// Any bytes as the data of a game's sound, of each kind a game file can name (a wave
// effect, or music as OGG, FLAC, MP3 or MIDI), go through the sound record of the game
// file and the decoder the sound is played with: a sound that cannot be read is silent,
// never fatal, and decoding stays within its limits of time and memory.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "Sound/Sound_Class.h"
#include "Support_Stream.h"
#include "platform/headless/Headless_Clock.h"
#include "platform/headless/Headless_Sound.h"
#include "platform/media/Media_Decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  static const char *const types[] = {".wav", ".ogg", ".flac", ".mp3", ".mid"};
  CSound written;
  written.FileType = types[data[0] % std::size(types)];
  written.Kind = data[0] % std::size(types) == 0 ? 0 : 1;
  written.Data.assign(data + 1, data + size);
  CStream record;
  written.Save(record);
  record.Seek(0);
  CSound sound;
  if (!sound.Load(record)) return 0;

  HeadlessClock clock;
  HeadlessSound device;
  device.Clock = &clock;
  device.MediaLength = MediaFileLengthMs;
  device.Play(0, sound, true);
  device.IsPlaying(0, sound);
  device.Stop(0, sound);
  return 0;
}
