#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Sound.h"

// A sound device that makes no noise but keeps each sound's state, so that a game asking
// whether a sound plays gets a true answer. A wave sound played once stops when its
// length (from the file's format and data size) has passed on the clock; any other
// sound plays until it is stopped. A wave the wave reader refuses, and a sound whose file
// cannot be read, play silent.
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
  };

  IClock *Clock = nullptr;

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
  bool TakesEffects(const CSound &sound) const;
  int64_t Now() const { return Clock ? Clock->TickCount() : 0; }

  std::map<int32_t, State> states_;
};
