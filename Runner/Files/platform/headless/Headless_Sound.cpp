#include "platform/headless/Headless_Sound.h"

#include <cstring>

#include "Sound/Sound_Class.h"
#include "Sound/Sound_Main.h"

namespace {

uint32_t Little32(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool IsWave(const CSound &sound) {
  const std::string &type = sound.FileType;
  if (type.size() != 4 || type[0] != '.') return false;
  for (size_t i = 1; i < 4; ++i)
    if ((type[i] | 0x20) != "wav"[i - 1]) return false;
  return true;
}

}  // namespace

int64_t WaveLengthMs(const uint8_t *data, size_t size) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return -1;
  uint32_t bytesPerSecond = 0;
  size_t at = 12;
  while (at + 8 <= size) {
    uint32_t length = Little32(data + at + 4);
    const uint8_t *body = data + at + 8;
    if (std::memcmp(data + at, "fmt ", 4) == 0 && length >= 16 && at + 8 + 16 <= size)
      bytesPerSecond = Little32(body + 8);
    if (std::memcmp(data + at, "data", 4) == 0) {
      if (bytesPerSecond == 0) return -1;
      return int64_t(length) * 1000 / bytesPerSecond;
    }
    at += 8 + size_t(length) + (length & 1);
  }
  return -1;
}

HeadlessSound::State &HeadlessSound::Player(int32_t index, const CSound &sound) {
  State &state = states_[index];
  if (!state.HasPlayer) {
    state = State();
    state.HasPlayer = true;
    const std::vector<uint8_t> bytes = SoundBytes(sound);
    state.Usable = !bytes.empty();
    state.LengthMs = IsWave(sound) ? WaveLengthMs(bytes.data(), bytes.size()) : -1;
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
  ++state.Plays;
}

void HeadlessSound::Stop(int32_t index, const CSound &) {
  auto it = states_.find(index);
  if (it != states_.end()) it->second.Playing = false;
}

bool HeadlessSound::IsPlaying(int32_t index, const CSound &) {
  auto it = states_.find(index);
  if (it == states_.end()) return false;
  State &state = it->second;
  if (state.Playing && !state.Looping && state.LengthMs >= 0 &&
      Now() - state.StartTick >= state.LengthMs)
    state.Playing = false;
  return state.Playing;
}

void HeadlessSound::SetVolume(int32_t index, const CSound &sound, double value) {
  if (TakesEffects(sound)) Player(index, sound).Volume = value;
}

void HeadlessSound::SetPan(int32_t index, const CSound &sound, double value) {
  if (TakesEffects(sound)) Player(index, sound).Pan = value;
}

void HeadlessSound::SetFrequency(int32_t index, const CSound &sound, double value) {
  if (TakesEffects(sound)) Player(index, sound).Frequency = value;
}

void HeadlessSound::Discard(int32_t index) {
  states_.erase(index);
}

void HeadlessSound::Restore(int32_t index, const CSound &sound) {
  Player(index, sound);
}

void HeadlessSound::ReleaseIdle(int32_t index, const CSound &sound) {
  if (!IsPlaying(index, sound)) states_.erase(index);
}

const HeadlessSound::State *HeadlessSound::Find(int32_t index) const {
  auto it = states_.find(index);
  return it == states_.end() ? nullptr : &it->second;
}
