#include "platform/media/Media_Decode.h"

#include <dlfcn.h>
#include <fluidsynth.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

const char *const MidiSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

namespace {

// Both libraries are opened when the first media sound is decoded, not linked: they bring
// dozens of libraries of their own (the synthesizer's audio drivers among them), which
// every start of a game without media would load and relocate for nothing. A library that
// cannot be opened leaves its sounds unusable, as files it cannot read.
// clang-format off
#define SAMPLE_FILE_FUNCTIONS(F) F(sf_open_virtual) F(sf_readf_float) F(sf_close)
#define SYNTHESIZER_FUNCTIONS(F)                                                         \
  F(fluid_set_log_function) F(new_fluid_settings) F(delete_fluid_settings)              \
  F(fluid_settings_setnum) F(fluid_settings_setint) F(new_fluid_synth)                  \
  F(delete_fluid_synth) F(fluid_synth_sfload) F(new_fluid_player) F(delete_fluid_player) \
  F(fluid_player_add_mem) F(fluid_player_play) F(fluid_player_get_total_ticks)          \
  F(fluid_player_get_status) F(fluid_player_get_current_tick)                           \
  F(fluid_synth_get_active_voice_count) F(fluid_synth_write_float)
// clang-format on
#define DECLARE_FUNCTION(name) decltype(&::name) name = nullptr;
#define FIND_FUNCTION(name) \
  ok = ok && (functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)));

struct SampleFileLibrary {
  SAMPLE_FILE_FUNCTIONS(DECLARE_FUNCTION)
};
struct SynthesizerLibrary {
  SYNTHESIZER_FUNCTIONS(DECLARE_FUNCTION)
};

// The library's functions, or none when it cannot be opened; the library stays loaded.
template <typename Functions>
std::optional<Functions> OpenLibrary(const char *name, void (*find)(void *, Functions &, bool &)) {
  void *handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return std::nullopt;
  Functions functions;
  bool ok = true;
  find(handle, functions, ok);
  if (ok) return functions;
  dlclose(handle);
  return std::nullopt;
}

const SampleFileLibrary *SampleFiles() {
  static const std::optional<SampleFileLibrary> library = OpenLibrary<SampleFileLibrary>(
      VANTOR_SNDFILE_LIBRARY, [](void *handle, SampleFileLibrary &functions, bool &ok) {
        SAMPLE_FILE_FUNCTIONS(FIND_FUNCTION)
      });
  return library ? &*library : nullptr;
}

const SynthesizerLibrary *Synthesizer() {
  static const std::optional<SynthesizerLibrary> library = OpenLibrary<SynthesizerLibrary>(
      VANTOR_FLUIDSYNTH_LIBRARY, [](void *handle, SynthesizerLibrary &functions, bool &ok) {
        SYNTHESIZER_FUNCTIONS(FIND_FUNCTION)
      });
  return library ? &*library : nullptr;
}

// The most stereo frames a sound of `rate` may have under `limits`.
size_t MostFrames(const MediaLimits &limits, uint32_t rate) {
  double byLength = std::max(0.0, limits.LongestSeconds) * double(rate);
  uint64_t byMemory = limits.LargestBytes / (2 * sizeof(float));
  return size_t(std::min(byLength, double(byMemory)));
}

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

DecodedMedia DecodeSamples(const std::vector<uint8_t> &bytes, const MediaLimits &limits) {
  const SampleFileLibrary *sf = SampleFiles();
  if (!sf) return {};
  SF_VIRTUAL_IO io = {Length, Seek, Read, Write, Tell};
  MemoryFile memory{&bytes};
  SF_INFO info{};
  SNDFILE *file = sf->sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (!file) return {};
  DecodedMedia media;
  bool fits = true;
  if (info.channels > 0 && info.samplerate > 0) {
    const size_t most = MostFrames(limits, uint32_t(info.samplerate));
    // A file that claims more is refused before anything is decoded; one that claims less
    // than it holds is stopped at the limit.
    const bool known = info.frames > 0 && info.frames != SF_COUNT_MAX;
    fits = !known || uint64_t(info.frames) <= most;
    if (fits && known) media.Frames.reserve(2 * size_t(info.frames));
    std::vector<float> chunk(size_t(4096) * size_t(info.channels));
    while (fits) {
      sf_count_t frames = sf->sf_readf_float(file, chunk.data(), 4096);
      if (frames <= 0) break;
      fits = media.Frames.size() / 2 + size_t(frames) <= most;
      if (!fits) break;
      // A mono file sounds on both sides; past two channels only the first two are heard.
      for (sf_count_t f = 0; f < frames; ++f) {
        const float *frame = chunk.data() + f * info.channels;
        media.Frames.push_back(frame[0]);
        media.Frames.push_back(frame[info.channels > 1 ? 1 : 0]);
      }
    }
    media.Rate = uint32_t(info.samplerate);
  }
  sf->sf_close(file);
  if (media.Frames.empty() || !fits) return {};
  return media;
}

DecodedMedia RenderMidi(const std::vector<uint8_t> &bytes, uint32_t rate, const MediaLimits &limits,
                        const std::string &soundFont) {
  const SynthesizerLibrary *fluid = Synthesizer();
  if (!fluid) return {};
  // The library's own messages would reach the player's terminal for every odd file.
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid->fluid_set_log_function(level, nullptr, nullptr);
  std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)> settings(
      fluid->new_fluid_settings(), fluid->delete_fluid_settings);
  if (!settings) return {};
  fluid->fluid_settings_setnum(settings.get(), "synth.sample-rate", double(rate));
  // Only the samples of the instruments the song plays are read from the sound font, when
  // it first plays them; the rendered song is the same.
  fluid->fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
  std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)> synth(
      fluid->new_fluid_synth(settings.get()), fluid->delete_fluid_synth);
  if (!synth || fluid->fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED)
    return {};
  std::unique_ptr<fluid_player_t, decltype(&delete_fluid_player)> player(
      fluid->new_fluid_player(synth.get()), fluid->delete_fluid_player);
  if (!player ||
      fluid->fluid_player_add_mem(player.get(), bytes.data(), bytes.size()) != FLUID_OK ||
      fluid->fluid_player_play(player.get()) != FLUID_OK)
    return {};
  DecodedMedia media;
  media.Rate = rate;
  constexpr int Block = 1024;
  const size_t longest = MostFrames(limits, rate) * 2;
  // Voices times frames: the synthesis work done so far.
  const double mostVoiceFrames = limits.MidiVoiceSeconds * double(rate);
  double voiceFrames = 0;
  // The song ends with its last event, as a loop of it must; notes still sounding then are
  // cut off.
  auto playing = [&] {
    const int total = fluid->fluid_player_get_total_ticks(player.get());
    return fluid->fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING &&
           (total <= 0 || fluid->fluid_player_get_current_tick(player.get()) < total);
  };
  while (playing() && media.Frames.size() < longest && voiceFrames < mostVoiceFrames) {
    voiceFrames += double(fluid->fluid_synth_get_active_voice_count(synth.get())) * Block;
    size_t at = media.Frames.size();
    media.Frames.resize(at + Block * 2);
    float *out = media.Frames.data() + at;
    if (fluid->fluid_synth_write_float(synth.get(), Block, out, 0, 2, out, 1, 2) != FLUID_OK)
      return {};
  }
  // A file the player could not read has no length.
  if (media.Frames.empty() || fluid->fluid_player_get_total_ticks(player.get()) <= 0) return {};
  return media;
}

}  // namespace

DecodedMedia DecodeMedia(const std::vector<uint8_t> &bytes, uint32_t midiRate,
                         const MediaLimits &limits, const std::string &soundFont) {
  try {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "MThd", 4) == 0)
      return RenderMidi(bytes, midiRate, limits, soundFont);
    return DecodeSamples(bytes, limits);
  } catch (const std::bad_alloc &) {
    // Memory the limits allow may still be missing: the sound is then unusable, never the
    // end of the game.
    return {};
  }
}

int64_t MediaLengthMs(const DecodedMedia &media) {
  if (media.Frames.empty() || media.Rate == 0) return -1;
  return int64_t(media.Frames.size() / 2) * 1000 / media.Rate;
}

MediaMeasure MeasureMediaFile(const std::vector<uint8_t> &bytes, const MediaLimits &limits) {
  DecodedMedia media = DecodeMedia(bytes, MidiRenderRate, limits);
  return {MediaLengthMs(media), DecodedBytes(media)};
}
