#include "platform/media/Media_Decode.h"

#include <fluidsynth.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

const char *const MidiSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

namespace {

// A song that never ends (a loop inside the file) is cut off rather than filling memory.
constexpr double LongestMidiSeconds = 600;

struct MemoryFile {
  const std::vector<uint8_t> *Bytes;
  sf_count_t At = 0;
};

sf_count_t Length(void *user) {
  return sf_count_t(static_cast<MemoryFile *>(user)->Bytes->size());
}

sf_count_t Seek(sf_count_t offset, int whence, void *user) {
  auto *file = static_cast<MemoryFile *>(user);
  sf_count_t base = whence == SEEK_CUR ? file->At : whence == SEEK_END ? Length(user) : 0;
  file->At = std::clamp<sf_count_t>(base + offset, 0, Length(user));
  return file->At;
}

sf_count_t Read(void *out, sf_count_t count, void *user) {
  auto *file = static_cast<MemoryFile *>(user);
  count = std::min(count, Length(user) - file->At);
  if (count <= 0) return 0;  // an empty file has no bytes to copy from
  std::memcpy(out, file->Bytes->data() + file->At, size_t(count));
  file->At += count;
  return count;
}

sf_count_t Write(const void *, sf_count_t, void *) {
  return 0;
}

sf_count_t Tell(void *user) {
  return static_cast<MemoryFile *>(user)->At;
}

DecodedMedia DecodeSamples(const std::vector<uint8_t> &bytes) {
  SF_VIRTUAL_IO io = {Length, Seek, Read, Write, Tell};
  MemoryFile memory{&bytes};
  SF_INFO info{};
  SNDFILE *file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (!file) return {};
  DecodedMedia media;
  if (info.channels > 0 && info.samplerate > 0) {
    std::vector<float> chunk(size_t(4096) * size_t(info.channels));
    for (;;) {
      sf_count_t frames = sf_readf_float(file, chunk.data(), 4096);
      if (frames <= 0) break;
      // A mono file sounds on both sides; past two channels only the first two are heard.
      for (sf_count_t f = 0; f < frames; ++f) {
        const float *frame = chunk.data() + f * info.channels;
        media.Frames.push_back(frame[0]);
        media.Frames.push_back(frame[info.channels > 1 ? 1 : 0]);
      }
    }
    media.Rate = uint32_t(info.samplerate);
  }
  sf_close(file);
  if (media.Frames.empty()) return {};
  return media;
}

DecodedMedia RenderMidi(const std::vector<uint8_t> &bytes, uint32_t rate,
                        const std::string &soundFont) {
  // The library's own messages would reach the player's terminal for every odd file.
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, nullptr, nullptr);
  std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)> settings(
      new_fluid_settings(), delete_fluid_settings);
  if (!settings) return {};
  fluid_settings_setnum(settings.get(), "synth.sample-rate", double(rate));
  std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)> synth(
      new_fluid_synth(settings.get()), delete_fluid_synth);
  if (!synth || fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED) return {};
  std::unique_ptr<fluid_player_t, decltype(&delete_fluid_player)> player(
      new_fluid_player(synth.get()), delete_fluid_player);
  if (!player || fluid_player_add_mem(player.get(), bytes.data(), bytes.size()) != FLUID_OK ||
      fluid_player_play(player.get()) != FLUID_OK)
    return {};
  DecodedMedia media;
  media.Rate = rate;
  constexpr int Block = 1024;
  const size_t longest = size_t(LongestMidiSeconds * rate) * 2;
  // The song ends with its last event, as a loop of it must; notes still sounding then are
  // cut off.
  auto playing = [&] {
    const int total = fluid_player_get_total_ticks(player.get());
    return fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING &&
           (total <= 0 || fluid_player_get_current_tick(player.get()) < total);
  };
  while (playing() && media.Frames.size() < longest) {
    size_t at = media.Frames.size();
    media.Frames.resize(at + Block * 2);
    float *out = media.Frames.data() + at;
    if (fluid_synth_write_float(synth.get(), Block, out, 0, 2, out, 1, 2) != FLUID_OK) return {};
  }
  // A file the player could not read has no length.
  if (media.Frames.empty() || fluid_player_get_total_ticks(player.get()) <= 0) return {};
  return media;
}

}  // namespace

DecodedMedia DecodeMedia(const std::vector<uint8_t> &bytes, uint32_t midiRate,
                         const std::string &soundFont) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "MThd", 4) == 0)
    return RenderMidi(bytes, midiRate, soundFont);
  return DecodeSamples(bytes);
}

int64_t MediaLengthMs(const DecodedMedia &media) {
  if (media.Frames.empty() || media.Rate == 0) return -1;
  return int64_t(media.Frames.size() / 2) * 1000 / media.Rate;
}

int64_t MediaFileLengthMs(const std::vector<uint8_t> &bytes) {
  return MediaLengthMs(DecodeMedia(bytes, MidiRenderRate));
}
