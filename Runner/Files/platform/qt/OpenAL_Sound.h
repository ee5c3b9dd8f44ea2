#pragma once

#include <alc.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <vector>

#include "platform/Platform_Sound.h"
#include "platform/media/Media_Decode.h"

class QTimer;

// The sound device of the player, on OpenAL. A wave sound gets 1 to 16 copies that share
// its samples, so that it can overlap itself; each play takes the copy after the last one
// used. Volume, pan and frequency follow the script's mappings to hundredths of a decibel
// and hertz, and reach only sounds made with effects. Waves that cannot be read play silent.
//
// Every other sound is media: decoded whole (MIDI rendered with the General MIDI sound
// font) and played by one source. Decoding runs on a worker thread while the game goes on
// preparing (a song takes a good part of a start to render); the sound waits for it when
// the game first does anything with it. One decoding runs at a time, in the order asked. A looping
// play arms a loop timer of the media's length that rewinds and plays it on each tick, so a stop
// does not end the loop: the next tick starts the music again. The timer runs on the device's
// clock: the frames mixed for a loopback device (ticks fall on exact frames), else the wall clock,
// polled on the user-interface thread.
class OpenALSound : public ISoundDevice {
 public:
  // The system's default output; null when none opens.
  static std::unique_ptr<OpenALSound> OpenDefault();
  // A device that mixes stereo floats at `rate` frames a second into memory on Render;
  // null when the library lacks loopback devices.
  static std::unique_ptr<OpenALSound> OpenLoopback(int rate);
  ~OpenALSound() override;

  // Loopback only: mixes the next `frames` frames, left and right interleaved.
  void Render(float *out, int frames);
  // Runs the loop timers that are due.
  void Tick();

  // What the decoded media of the sounds held at a time may take together.
  uint64_t MediaBudget = DecodedMediaBudget;

  void Play(int32_t index, const CSound &sound, bool loop) override;
  void Stop(int32_t index, const CSound &sound) override;
  bool IsPlaying(int32_t index, const CSound &sound) override;
  void SetVolume(int32_t index, const CSound &sound, double value) override;
  void SetPan(int32_t index, const CSound &sound, double value) override;
  void SetFrequency(int32_t index, const CSound &sound, double value) override;
  void Discard(int32_t index) override;
  void Restore(int32_t index, const CSound &sound) override;
  void ReleaseIdle(int32_t index, const CSound &sound) override;

  // The copy the last play of a sound used (0 before any), for the round robin.
  int32_t CurrentCopy(int32_t index) const;

 private:
  // A copy is two sources: one carries the left channel and one the right, so that each
  // side's level is set on its own (the library's own panning follows another law).
  struct Copy {
    unsigned Sources[2] = {0, 0};
  };
  struct Player {
    bool Usable = false;
    bool Effects = false;
    uint32_t Rate = 0;
    unsigned Buffers[2] = {0, 0};
    std::vector<Copy> Copies;
    int32_t Current = 0;
    int32_t Volume = 0;  // hundredths of a decibel
    int32_t Pan = 0;
    bool Media = false;
    unsigned MediaBuffer = 0;
    unsigned MediaSource = 0;
    uint64_t MediaBytes = 0;  // what its decoded frames take of the game's budget
    int64_t LengthMs = 0;
    bool TimerOn = false;
    double NextTickMs = 0;
    std::future<DecodedMedia> Decoding;  // valid while the worker decodes the media
  };

  OpenALSound(ALCdevice *device, ALCcontext *context, bool loopback);
  void Use() const;
  // The sound's player, built when it has none; Ensure also waits for its media.
  Player &Begin(int32_t index, const CSound &sound);
  Player &Ensure(int32_t index, const CSound &sound);
  Player &Settled(Player &player);
  void Build(Player &player, const CSound &sound);
  void BuildMedia(Player &player, std::vector<uint8_t> bytes);
  void AdoptMedia(Player &player, const DecodedMedia &media);
  double NowMs() const;
  void Free(Player &player);
  void ApplyLevels(const Player &player);
  bool Playing(const Player &player) const;

  ALCdevice *device_;
  ALCcontext *context_;
  bool loopback_;
  int rate_ = 44100;
  int64_t rendered_ = 0;  // loopback: the frames mixed so far
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::unique_ptr<QTimer> ticker_;
  std::map<int32_t, Player> players_;
  uint64_t mediaBytes_ = 0;  // the decoded media of all players; at most MediaBudget
};

// The script's 0..1 values in the device's units: hundredths of a decibel for volume
// (-10000..0) and pan (-10000 left..10000 right), hertz for frequency (100..100000).
int32_t SoundVolumeUnits(double value);
int32_t SoundPanUnits(double value);
int32_t SoundFrequencyHz(double value);
