/*
 * Plays a game's sounds through OpenAL, keeping one player per sound index in a map. The first
 * call that needs a sound builds its player: a readable wave becomes two one-sided buffers shared
 * by its copies, anything else is decoded on a worker and turned into one buffer and source once
 * something waits for it. Play, Stop and the level setters then act on those sources, while Tick
 * restarts looping media from a timer kept in the player. Sounds that fail to build stay in the
 * map as unusable, and calls on them do nothing. OpenAL calls act on the current context, so Use
 * comes before them.
 */
#include "platform/qt/OpenAL_Sound.h"

#include <alsa/asoundlib.h>

#include <al.h>
#include <alc.h>
#include <alext.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

#include "Sound/Sound_Class.h"
#include "Sound/Sound_Main.h"
#include "Sound/Sound_Wave.h"
#include "platform/media/Media_Decode.h"

namespace {

// Each copy takes two sources, so one wave sound holds at most 32.
constexpr int32_t MaxCopies = 16;

// Halves go to the even neighbour (the default rounding mode).
int32_t Round(double value) {
  return int32_t(std::nearbyint(value));
}

// Hundredths of a decibel to linear amplitude: dividing by 100 gives decibels and by 20 the
// exponent. So 0 gives 1.0, -2000 gives 0.1, and -10000 gives 0.00001, which is very quiet but not
// zero.
double Gain(int32_t hundredthsOfDecibel) {
  return std::pow(10.0, hundredthsOfDecibel / 2000.0);
}

// The samples as floats, one channel of each frame kept, the other silent: the left and the
// right source each play one of these with their own gain.
bool SplitChannels(const WaveFile &wave, std::vector<float> (&sides)[2]) {
  const WaveFormat &format = wave.Format;
  // Only plain PCM (tag 1) in 8 or 16 bits, mono or stereo, passes. Refusing a zero rate here also
  // keeps SetFrequency from dividing by zero.
  if (format.FormatTag != 1 || (format.Channels != 1 && format.Channels != 2) ||
      (format.BitsPerSample != 8 && format.BitsPerSample != 16) || format.SamplesPerSecond == 0)
    return false;
  const size_t sampleBytes = format.BitsPerSample / 8;
  const size_t frameBytes = sampleBytes * format.Channels;
  // Whole frames only: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2 frames, and the last
  // 2 bytes are dropped.
  const size_t frames = wave.Data.size() / frameBytes;
  if (frames == 0) return false;
  for (auto &side : sides) side.assign(frames * 2, 0.0f);
  for (size_t f = 0; f < frames; ++f) {
    // A mono frame is read twice, once for each side, so both sources carry the same sample.
    for (size_t c = 0; c < 2; ++c) {
      const uint8_t *p =
          wave.Data.data() + f * frameBytes + (format.Channels == 2 ? c : 0) * sampleBytes;
      // 8-bit samples are unsigned with silence at 128, so byte 0 becomes -1.0; 16-bit samples are
      // signed, low byte first, so -32768 becomes -1.0.
      float value = sampleBytes == 1 ? (int(p[0]) - 128) / 128.0f
                                     : int16_t(uint16_t(p[0] | p[1] << 8)) / 32768.0f;
      sides[c][f * 2 + c] = value;
    }
  }
  return true;
}

}  // namespace

// The scale is linear in decibels, not in loudness: 0.5 gives -5000, which is -50 dB and an
// amplitude near 0.003.
int32_t SoundVolumeUnits(double value) {
  if (value <= 0) return -10000;
  if (value >= 1) return 0;
  return Round(value * 10000 - 10000);
}

int32_t SoundPanUnits(double value) {
  if (value <= 0) return -10000;
  if (value >= 1) return 10000;
  return Round(value * 20000 - 10000);
}

// For example, 0.5 gives 49950 + 100 = 50050 Hz.
int32_t SoundFrequencyHz(double value) {
  if (value <= 0) return 100;
  if (value >= 1) return 100000;
  return Round(value * 99900 + 100);
}

// Takes over the device and the context; the destructor releases both.
OpenALSound::OpenALSound(ALCdevice *device, ALCcontext *context, bool loopback)
    : device_(device), context_(context), loopback_(loopback) {
  Use();
  // Levels are set per channel; distance must not change them.
  alDistanceModel(AL_NONE);
  ALCint rate = 0;
  alcGetIntegerv(device_, ALC_FREQUENCY, 1, &rate);
  // The 44100 default stays when the device reports no rate. MIDI is rendered at this rate, and
  // Render counts its frames by it.
  if (rate > 0) rate_ = rate;
  // A loopback device gets its ticks from Render instead. The timer needs a Qt application to run
  // in, and polling every 5 ms means a restart comes a few milliseconds late.
  if (!loopback_ && QCoreApplication::instance()) {
    ticker_ = std::make_unique<QTimer>();
    QObject::connect(ticker_.get(), &QTimer::timeout, [this] { Tick(); });
    ticker_->start(5);
  }
}

namespace {

void QuietAlsa(const char *, int, const char *, int, const char *, ...) {}

}  // namespace

std::unique_ptr<OpenALSound> OpenALSound::OpenDefault() {
  // Looking for a device on a machine without one makes the sound libraries write a dozen
  // lines of errors to the terminal; the player says it once, in its own words, instead.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  snd_lib_error_set_handler(QuietAlsa);
  ALCdevice *device = alcOpenDevice(nullptr);
  if (!device) return nullptr;
  ALCcontext *context = alcCreateContext(device, nullptr);
  // No object owns the device yet, so it has to be closed here.
  if (!context) {
    alcCloseDevice(device);
    return nullptr;
  }
  return std::unique_ptr<OpenALSound>(new OpenALSound(device, context, false));
}

std::unique_ptr<OpenALSound> OpenALSound::OpenLoopback(int rate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  if (!open) return nullptr;
  ALCdevice *device = open(nullptr);
  if (!device) return nullptr;
  // Render relies on this layout: two floats a frame, by which it advances its output pointer. The
  // 0 ends the list.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               rate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               0};
  ALCcontext *context = alcCreateContext(device, attributes);
  if (!context) {
    alcCloseDevice(device);
    return nullptr;
  }
  return std::unique_ptr<OpenALSound>(new OpenALSound(device, context, true));
}

OpenALSound::~OpenALSound() {
  // The timer's callback holds this object, so it goes first. Free then needs the context current,
  // and the context must be let go before it is destroyed, and destroyed before its device is
  // closed.
  ticker_.reset();
  Use();
  for (auto &entry : players_) Free(entry.second);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

void OpenALSound::Use() const {
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

void OpenALSound::Render(float *out, int frames) {
  if (!loopback_) return;
  static auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  // Mixing stops at each due tick so that the restart falls on its exact frame.
  while (frames > 0) {
    int64_t until = rendered_ + frames;
    for (const auto &entry : players_) {
      const Player &player = entry.second;
      if (!player.TimerOn) continue;
      // Rounded up so that the clock has reached the tick by then: at 44100 Hz a tick due at
      // 1000.5 ms is frame 44122.05, so mixing stops at 44123. A tick already due clamps to the
      // present frame, and nothing is mixed before it runs.
      int64_t due = int64_t(std::ceil(player.NextTickMs * rate_ / 1000.0));
      until = std::clamp(due, rendered_, until);
    }
    if (until > rendered_) {
      int count = int(until - rendered_);
      render(device_, out, count);
      out += size_t(count) * 2;
      frames -= count;
      rendered_ = until;
    }
    Tick();
  }
}

double OpenALSound::NowMs() const {
  if (loopback_) return double(rendered_) * 1000.0 / rate_;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
      .count();
}

void OpenALSound::Tick() {
  const double now = NowMs();
  for (auto &entry : players_) {
    Player &player = entry.second;
    // The next tick is counted from the last due time, not from now, so lateness doesn't add up.
    // With a length of 1000, a tick due at 5000 and seen at 7200 moves to 8000 and restarts the
    // media once. The length must be above zero or the loop below would not end; Play arms the
    // timer only then.
    if (!player.TimerOn || now < player.NextTickMs) continue;
    // A timer that fell behind fires once, as a late timer does.
    while (player.NextTickMs <= now) player.NextTickMs += double(player.LengthMs);
    Use();
    alSourceStop(player.MediaSource);
    alSourceRewind(player.MediaSource);
    alSourcePlay(player.MediaSource);
  }
}

OpenALSound::Player &OpenALSound::Begin(int32_t index, const CSound &sound) {
  // The entry stays even when building fails, so a bad sound is not read again on each call, only
  // after a Discard.
  auto [it, made] = players_.try_emplace(index);
  if (made) Build(it->second, sound);
  return it->second;
}

OpenALSound::Player &OpenALSound::Ensure(int32_t index, const CSound &sound) {
  return Settled(Begin(index, sound));
}

OpenALSound::Player &OpenALSound::Settled(Player &player) {
  // Taking the result blocks until the worker is done and leaves the future invalid, so the media
  // is adopted just once.
  if (player.Decoding.valid()) AdoptMedia(player, player.Decoding.get());
  return player;
}

void OpenALSound::BuildMedia(Player &player, std::vector<uint8_t> bytes) {
  // Each decoding is bounded by what the ones asked before it left of the budget.
  for (auto &entry : players_) Settled(entry.second);
  MediaLimits limits;
  // With the default budget of 1024 MiB and 900 MiB held, this sound may take 124 MiB instead of
  // its usual 256. The count is exact only because the earlier decodings were settled above.
  limits.LargestBytes = std::min(limits.LargestBytes, MediaBudget - mediaBytes_);
  const uint32_t rate = uint32_t(rate_);
  try {
    // The worker gets its own copies and touches neither the players nor OpenAL, so no lock is
    // needed.
    player.Decoding = std::async(std::launch::async, [bytes, rate, limits] {
      return DecodeMedia(bytes, rate, limits);
    });
  } catch (const std::system_error &) {
    // No thread to spare: the decoding is done here and now.
    AdoptMedia(player, DecodeMedia(bytes, rate, limits));
  }
}

void OpenALSound::AdoptMedia(Player &player, const DecodedMedia &media) {
  if (media.Frames.empty()) return;
  player.MediaBytes = DecodedBytes(media);
  // Counted before the buffer is made, so that Free can give it back if a step below fails.
  mediaBytes_ += player.MediaBytes;
  Use();
  // Clears any older error, so that the check at the end speaks only for the calls between.
  alGetError();
  player.Media = true;
  alGenBuffers(1, &player.MediaBuffer);
  alBufferData(player.MediaBuffer, AL_FORMAT_STEREO_FLOAT32, media.Frames.data(),
               ALsizei(media.Frames.size() * sizeof(float)), ALsizei(media.Rate));
  alGenSources(1, &player.MediaSource);
  alSourcei(player.MediaSource, AL_BUFFER, ALint(player.MediaBuffer));
  alSourcei(player.MediaSource, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  alSourcei(player.MediaSource, AL_SOURCE_RELATIVE, AL_TRUE);
  player.LengthMs = MediaLengthMs(media);
  player.Usable = alGetError() == AL_NO_ERROR;
  if (!player.Usable) Free(player);
}

void OpenALSound::Build(Player &player, const CSound &sound) {
  std::vector<uint8_t> bytes = SoundBytes(sound);
  if (!IsWave(sound)) {
    BuildMedia(player, std::move(bytes));
    return;
  }
  WaveFile wave = ReadWave(bytes.data(), bytes.size());
  std::vector<float> sides[2];
  if (wave.Error != WaveError::None || !SplitChannels(wave, sides)) return;
  Use();
  alGetError();
  alGenBuffers(2, player.Buffers);
  for (int c = 0; c < 2; ++c)
    alBufferData(player.Buffers[c], AL_FORMAT_STEREO_FLOAT32, sides[c].data(),
                 ALsizei(sides[c].size() * sizeof(float)), ALsizei(wave.Format.SamplesPerSecond));
  // At least one copy, even for a count of 0, since Play takes a remainder by the number of
  // copies.
  player.Copies.resize(size_t(std::clamp(sound.Buffers, 1, MaxCopies)));
  for (Copy &copy : player.Copies) {
    alGenSources(2, copy.Sources);
    for (int c = 0; c < 2; ++c) {
      ALuint source = copy.Sources[c];
      alSourcei(source, AL_BUFFER, ALint(player.Buffers[c]));
      alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
  }
  player.Rate = wave.Format.SamplesPerSecond;
  // Set for waves alone; media keeps false, so the volume, pan and frequency calls pass it by.
  player.Effects = sound.WithEffects;
  player.Usable = alGetError() == AL_NO_ERROR;
  if (!player.Usable) Free(player);
}

// Also works on a half-built player and may run twice: names are zeroed after deletion and the
// media's bytes are subtracted once. A running decoding is waited for and its result dropped.
void OpenALSound::Free(Player &player) {
  if (player.Decoding.valid()) player.Decoding.wait();
  player.Decoding = {};
  Use();
  for (Copy &copy : player.Copies) {
    alSourceStopv(2, copy.Sources);
    alDeleteSources(2, copy.Sources);
  }
  player.Copies.clear();
  // Buffers go after the sources, as OpenAL refuses to delete a buffer still attached to one.
  if (player.Buffers[0]) alDeleteBuffers(2, player.Buffers);
  player.Buffers[0] = player.Buffers[1] = 0;
  if (player.MediaSource) {
    alSourceStop(player.MediaSource);
    alDeleteSources(1, &player.MediaSource);
  }
  if (player.MediaBuffer) alDeleteBuffers(1, &player.MediaBuffer);
  player.MediaSource = player.MediaBuffer = 0;
  mediaBytes_ -= player.MediaBytes;
  player.MediaBytes = 0;
  player.TimerOn = false;
  player.Usable = false;
}

void OpenALSound::ApplyLevels(const Player &player) {
  const double volume = Gain(player.Volume);
  // Pan only quiets the far side. Volume -600 (about 0.5) with pan 2000 leaves the right at 0.5
  // and takes the left to 0.05.
  const double left = volume * (player.Pan > 0 ? Gain(-player.Pan) : 1.0);
  const double right = volume * (player.Pan < 0 ? Gain(player.Pan) : 1.0);
  for (const Copy &copy : player.Copies) {
    alSourcef(copy.Sources[0], AL_GAIN, float(left));
    alSourcef(copy.Sources[1], AL_GAIN, float(right));
  }
}

bool OpenALSound::Playing(const Player &player) const {
  if (player.Media) {
    ALint state = AL_STOPPED;
    alGetSourcei(player.MediaSource, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  for (const Copy &copy : player.Copies)
    for (ALuint source : copy.Sources) {
      ALint state = AL_STOPPED;
      alGetSourcei(source, AL_SOURCE_STATE, &state);
      if (state == AL_PLAYING) return true;
    }
  return false;
}

void OpenALSound::Play(int32_t index, const CSound &sound, bool loop) {
  Player &player = Ensure(index, sound);
  if (!player.Usable) return;
  Use();
  if (player.Media) {
    alSourceStop(player.MediaSource);
    alSourceRewind(player.MediaSource);
    alSourcePlay(player.MediaSource);
    // A play without loop also disarms the timer an earlier looping play left running.
    player.TimerOn = loop && player.LengthMs > 0;
    player.NextTickMs = NowMs() + double(player.LengthMs);
    return;
  }
  // Moves on before playing, so with several copies the first play uses copy 1. Once all are
  // sounding, the next play cuts off the oldest.
  player.Current = (player.Current + 1) % int32_t(player.Copies.size());
  Copy &copy = player.Copies[size_t(player.Current)];
  alSourceStopv(2, copy.Sources);
  alSourceRewindv(2, copy.Sources);
  for (ALuint source : copy.Sources) alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  // Both sides start in the same mix.
  alSourcePlayv(2, copy.Sources);
}

void OpenALSound::Stop(int32_t index, const CSound &) {
  auto it = players_.find(index);
  // A sound without a player is not built just to be stopped, but media still being decoded is
  // waited for.
  if (it == players_.end() || !Settled(it->second).Usable) return;
  Use();
  // The loop timer keeps running: its next tick plays the media again.
  if (it->second.Media) alSourceStop(it->second.MediaSource);
  for (Copy &copy : it->second.Copies) alSourceStopv(2, copy.Sources);
}

bool OpenALSound::IsPlaying(int32_t index, const CSound &) {
  auto it = players_.find(index);
  if (it == players_.end() || !Settled(it->second).Usable) return false;
  Use();
  return Playing(it->second);
}

void OpenALSound::SetVolume(int32_t index, const CSound &sound, double value) {
  Player &player = Ensure(index, sound);
  if (!player.Usable || !player.Effects) return;
  Use();
  // Kept in the player because the gains combine volume and pan, so a later SetPan needs it.
  player.Volume = SoundVolumeUnits(value);
  ApplyLevels(player);
}

void OpenALSound::SetPan(int32_t index, const CSound &sound, double value) {
  Player &player = Ensure(index, sound);
  if (!player.Usable || !player.Effects) return;
  Use();
  player.Pan = SoundPanUnits(value);
  ApplyLevels(player);
}

void OpenALSound::SetFrequency(int32_t index, const CSound &sound, double value) {
  Player &player = Ensure(index, sound);
  if (!player.Usable || !player.Effects) return;
  Use();
  // Pitch is relative to the wave's own rate: 50050 Hz on a 22050 Hz wave plays about 2.27 times
  // as fast.
  const float pitch = float(double(SoundFrequencyHz(value)) / player.Rate);
  for (Copy &copy : player.Copies)
    for (ALuint source : copy.Sources) alSourcef(source, AL_PITCH, pitch);
}

void OpenALSound::Discard(int32_t index) {
  auto it = players_.find(index);
  if (it == players_.end()) return;
  // Volume, pan, copy position and any armed loop timer go with the player; a later use builds it
  // afresh with defaults.
  Free(it->second);
  players_.erase(it);
}

void OpenALSound::Restore(int32_t index, const CSound &sound) {
  // Begin rather than Ensure, so the call doesn't wait for the decoding it starts.
  Begin(index, sound);
}

void OpenALSound::ReleaseIdle(int32_t index, const CSound &sound) {
  // Looping media that was stopped and awaits its next tick counts as idle, so its loop ends here.
  if (!IsPlaying(index, sound)) Discard(index);
}

int32_t OpenALSound::CurrentCopy(int32_t index) const {
  auto it = players_.find(index);
  return it == players_.end() ? 0 : it->second.Current;
}
