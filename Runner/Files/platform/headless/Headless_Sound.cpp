/*
 * Keeps the playing state of each sound by arithmetic on the clock instead of by making noise.
 * Player creates a sound's state on first use and works out its length; Play notes the start.
 * Nothing runs in between: Stop and IsPlaying first call Advance, which works out what has
 * happened since. Decoded media shares one budget, and Forget gives a sound's part back.
 */
#include "platform/headless/Headless_Sound.h"

#include <algorithm>

#include "Sound/Sound_Class.h"
#include "Sound/Sound_Main.h"
#include "Sound/Sound_Wave.h"

HeadlessSound::State &HeadlessSound::Player(int32_t index, const CSound &sound) {
  State &state = states_[index];
  // The file is read and measured only when the sound has no state yet. An unusable sound keeps
  // its state too, so it is not tried again until it is forgotten.
  if (!state.HasPlayer) {
    state = State();
    state.HasPlayer = true;
    const std::vector<uint8_t> bytes = SoundBytes(sound);
    if (!IsWave(sound)) {
      state.Media = true;
      state.Usable = !bytes.empty();
      if (state.Usable && MediaLength) {
        MediaLimits limits;
        // A sound may take no more than what the sounds already held have left of the budget.
        limits.LargestBytes = std::min(limits.LargestBytes, MediaBudget - mediaBytes_);
        MediaMeasure measure = MediaLength(bytes, limits);
        state.LengthMs = measure.LengthMs;
        state.Usable = state.LengthMs >= 0;
        if (state.Usable) state.MediaBytes = measure.Bytes;
        mediaBytes_ += state.MediaBytes;
      }
    } else {
      // The same reader as the device with speakers: a wave it refuses is silent here too.
      WaveFile wave = ReadWave(bytes.data(), bytes.size());
      const uint32_t perSecond = wave.Format.AverageBytesPerSecond;
      state.Usable = wave.Error == WaveError::None && perSecond > 0;
      // 88200 bytes of data at 44100 bytes per second give 2000 ms. The check for a rate above 0
      // guards this division.
      if (state.Usable) state.LengthMs = int64_t(wave.Data.size()) * 1000 / perSecond;
    }
  }
  return state;
}

bool HeadlessSound::TakesEffects(const CSound &sound) const {
  return IsWave(sound) && sound.WithEffects;
}

void HeadlessSound::Play(int32_t index, const CSound &sound, bool loop) {
  State &state = Player(index, sound);
  if (!state.Usable) return;
  state.Playing = true;
  state.Looping = loop;
  state.StartTick = Now();
  state.StopTick = -1;
  // Media loops by its timer, not by itself.
  state.TimerOn = state.Media && loop && state.LengthMs > 0;
  ++state.Plays;
}

void HeadlessSound::Advance(State &state) const {
  const int64_t now = Now();
  if (state.TimerOn) {
    // The last tick at or before now restarts the media, stopped or not.
    const int64_t ticks = (now - state.StartTick) / state.LengthMs;
    if (ticks > 0) {
      const int64_t lastTick = state.StartTick + ticks * state.LengthMs;
      if (state.StopTick < 0 || lastTick > state.StopTick) {
        state.Playing = true;
        state.StopTick = -1;
      }
      state.StartTick = lastTick;
    }
    return;
  }
  // A looping wave goes on until it is stopped. Looping media without a timer still ends at its
  // length if that is known.
  const bool runsOut = !state.Looping || state.Media;
  if (state.Playing && runsOut && state.LengthMs >= 0 && now - state.StartTick >= state.LengthMs)
    state.Playing = false;
}

void HeadlessSound::Stop(int32_t index, const CSound &) {
  auto it = states_.find(index);
  if (it == states_.end()) return;
  Advance(it->second);
  it->second.Playing = false;
  it->second.StopTick = Now();
}

bool HeadlessSound::IsPlaying(int32_t index, const CSound &) {
  auto it = states_.find(index);
  if (it == states_.end()) return false;
  Advance(it->second);
  return it->second.Playing;
}

void HeadlessSound::SetVolume(int32_t index, const CSound &sound, double value) {
  // The value is kept even before the first Play, which does not reset it; Forget drops it with
  // the rest of the state.
  if (TakesEffects(sound)) Player(index, sound).Volume = value;
}

void HeadlessSound::SetPan(int32_t index, const CSound &sound, double value) {
  if (TakesEffects(sound)) Player(index, sound).Pan = value;
}

void HeadlessSound::SetFrequency(int32_t index, const CSound &sound, double value) {
  if (TakesEffects(sound)) Player(index, sound).Frequency = value;
}

void HeadlessSound::Forget(int32_t index) {
  auto it = states_.find(index);
  if (it == states_.end()) return;
  mediaBytes_ -= it->second.MediaBytes;
  states_.erase(it);
}

void HeadlessSound::Discard(int32_t index) {
  Forget(index);
}

void HeadlessSound::Restore(int32_t index, const CSound &sound) {
  Player(index, sound);
}

void HeadlessSound::ReleaseIdle(int32_t index, const CSound &sound) {
  // IsPlaying brings the state up to the clock first, so a sound whose length has just passed
  // counts as idle.
  if (!IsPlaying(index, sound)) Forget(index);
}

const HeadlessSound::State *HeadlessSound::Find(int32_t index) const {
  auto it = states_.find(index);
  return it == states_.end() ? nullptr : &it->second;
}
