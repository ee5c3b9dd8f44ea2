#pragma once

#include <cstdint>

class CSound;

// The sound device as the game commands see it: one player per sound index, made on the
// first play (or a restore) and freed by a discard. Volume, pan and frequency are the
// script's values, meaningful from 0 to 1 (0.5 is the centre of the pan); the device maps
// them to its own units. Every call names the sound's resource so that the device can
// build its player from the data.
class ISoundDevice {
 public:
  virtual ~ISoundDevice() = default;
  virtual void Play(int32_t index, const CSound &sound, bool loop) = 0;
  virtual void Stop(int32_t index, const CSound &sound) = 0;
  virtual bool IsPlaying(int32_t index, const CSound &sound) = 0;
  virtual void SetVolume(int32_t index, const CSound &sound, double value) = 0;
  virtual void SetPan(int32_t index, const CSound &sound, double value) = 0;
  virtual void SetFrequency(int32_t index, const CSound &sound, double value) = 0;
  // Stops the sound and frees its player; the next play makes a new one.
  virtual void Discard(int32_t index) = 0;
  // Makes the player now when the sound has none.
  virtual void Restore(int32_t index, const CSound &sound) = 0;
  // Frees the players that are not playing (the clean-up of load-on-use sounds).
  virtual void ReleaseIdle(int32_t index, const CSound &sound) = 0;
};
