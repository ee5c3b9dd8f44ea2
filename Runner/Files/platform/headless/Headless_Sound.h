#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Sound.h"
#include "platform/media/Media_Decode.h"

// A sound device that makes no noise but keeps each sound's state as the device with
// speakers would, so that a game asking whether a sound plays gets the same answer. A wave
// sound played once stops when its length (from the file's format and data size) has
// passed on the clock. A media sound stops at its length too, and when played looping its
// loop timer restarts it every length, even after a stop, as the speakers' device does;
// that needs `MediaLength`; without it media plays until stopped. A wave the wave reader
// refuses, media that cannot be decoded, and a sound whose file cannot be read play silent.
class HeadlessSound : public ISoundDevice {
 public:
  struct State {
    bool HasPlayer = false;
    bool Usable = false;  // the sound's file could be read; a sound that is not plays silent
    bool Playing = false;
    bool Looping = false;
    int32_t Plays = 0;
    // The script's values; only wave sounds with effects take them, as on a real device.
    double Volume = 1;
    double Pan = 0.5;
    double Frequency = -1;  // -1: the file's own rate
    int64_t StartTick = 0;
    int64_t LengthMs = -1;  // -1: unknown
    bool Media = false;
    bool TimerOn = false;     // media played looping: restarts at StartTick + k * LengthMs
    int64_t StopTick = -1;    // when it was last stopped; -1: not since it last started
    uint64_t MediaBytes = 0;  // what the decoded media would take of the game's budget
  };

  IClock *Clock = nullptr;
  // How long a media file plays in milliseconds (-1 when it cannot be decoded within the
  // limits) and what its decoded frames take. The device keeps the game's budget as the
  // speakers' device does, so that the same sounds are unusable on both.
  std::function<MediaMeasure(const std::vector<uint8_t> &bytes, const MediaLimits &limits)>
      MediaLength;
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

  // The state of a sound, or null when it never had a player.
  const State *Find(int32_t index) const;

 private:
  State &Player(int32_t index, const CSound &sound);
  // Brings the state up to the clock: a finished play ends, a loop timer's ticks restart.
  void Advance(State &state) const;
  bool TakesEffects(const CSound &sound) const;
  int64_t Now() const { return Clock ? Clock->TickCount() : 0; }

  // Forgets a sound's state, giving its share of the budget back.
  void Forget(int32_t index);

  std::map<int32_t, State> states_;
  uint64_t mediaBytes_ = 0;
};
