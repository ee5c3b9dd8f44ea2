// The headless sound device: the state a game can ask about, kept without noise.

#include <gtest/gtest.h>

#include "Sound/Sound_Class.h"
#include "platform/headless/Headless_Clock.h"
#include "platform/headless/Headless_Sound.h"

namespace {

// A RIFF wave of 8-bit mono samples at 1000 a second: one byte a millisecond.
std::vector<uint8_t> Wave(uint32_t milliseconds) {
  // Appends the low `size` bytes of `value`, lowest first, as RIFF numbers need: 1000 in four
  // bytes becomes E8 03 00 00.
  auto little = [](std::vector<uint8_t> &out, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(uint8_t(value >> (8 * i)));
  };
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  little(body, 16, 4);
  // The 16 bytes of the format chunk in their fixed order: PCM, one channel, sample rate, bytes
  // per second, bytes per sample frame, bits per sample.
  for (auto [value, size] : {std::pair{1u, 2}, {1u, 2}, {1000u, 4}, {1000u, 4}, {1u, 2}, {8u, 2}})
    little(body, value, size);
  for (char c : {'d', 'a', 't', 'a'}) body.push_back(uint8_t(c));
  little(body, milliseconds, 4);
  // 128 is the midpoint of unsigned 8-bit samples, so the wave holds silence.
  body.resize(body.size() + milliseconds, 128);
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
  // The RIFF size counts what follows it, which is why the body is built first: 36 bytes and the
  // samples.
  little(file, uint32_t(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

CSound Sound(const std::string &type, bool effects, std::vector<uint8_t> data) {
  CSound sound;
  sound.Kind = 0;
  sound.FileType = type;
  sound.WithEffects = effects;
  sound.HasData = true;
  sound.Data = std::move(data);
  return sound;
}

TEST(HeadlessSound, AWavePlayedOnceStopsAfterItsLengthAndLoopsDoNot) {
  HeadlessClock clock;
  HeadlessSound device;
  device.Clock = &clock;
  CSound wave = Sound(".WAV", false, Wave(100));
  CSound music = Sound(".mid", false, {'M', 'T', 'h', 'd'});
  EXPECT_FALSE(device.IsPlaying(0, wave));
  device.Play(0, wave, false);
  device.Play(1, music, false);
  // Time moves only by Advance, so the end is exact: at 99 ms the 100 ms wave still plays, at 100
  // it has stopped.
  clock.Advance(99);
  EXPECT_TRUE(device.IsPlaying(0, wave));
  clock.Advance(1);
  EXPECT_FALSE(device.IsPlaying(0, wave));
  EXPECT_TRUE(device.IsPlaying(1, music));  // length unknown: until stopped
  device.Play(0, wave, true);
  // Ten times the wave's length: a loop ends only with Stop.
  clock.Advance(1000);
  EXPECT_TRUE(device.IsPlaying(0, wave));
  device.Stop(0, wave);
  EXPECT_FALSE(device.IsPlaying(0, wave));
  // Both Play calls on index 0 are counted, and the state outlives Stop; Discard is what removes
  // it.
  EXPECT_EQ(device.Find(0)->Plays, 2);
  device.Discard(0);
  EXPECT_EQ(device.Find(0), nullptr);
}

// The wave reader decides: what it refuses is silent, what it reads plays for its length.
TEST(HeadlessSound, WavesPlayForTheLengthTheWaveReaderFinds) {
  struct Case {
    const char *what;
    std::vector<uint8_t> data;
    int64_t lengthMs;  // -1: silent
  };
  std::vector<uint8_t> noData = Wave(30);
  // With 30 samples the file has 74 bytes, and 74 - 30 - 8 = 36 is the "d" of the id.
  noData[noData.size() - 30 - 8] = 'x';  // the "data" chunk's id spoiled
  std::vector<uint8_t> cut = Wave(30);
  // The chunk still declares 30 bytes, but 29 follow.
  cut.resize(cut.size() - 1);
  std::vector<uint8_t> silentRate = Wave(30);
  for (size_t i = 28; i < 32; ++i) silentRate[i] = 0;  // average bytes per second
  const Case cases[] = {
      {"plain", Wave(30), 30},          {"empty data", Wave(0), 0},
      {"no data chunk", noData, -1},    {"data cut short", cut, -1},
      {"no byte rate", silentRate, -1}, {"not a wave", {'M', 'T', 'h', 'd'}, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessClock clock;
    HeadlessSound device;
    device.Clock = &clock;
    CSound sound = Sound(".wav", false, c.data);
    device.Play(0, sound, false);
    if (c.lengthMs < 0) {
      EXPECT_FALSE(device.IsPlaying(0, sound));
      continue;
    }
    // An empty wave is over as soon as it is played; stepping to its last millisecond would move
    // the clock by -1.
    if (c.lengthMs > 0) {
      clock.Advance(c.lengthMs - 1);
      EXPECT_TRUE(device.IsPlaying(0, sound));
      clock.Advance(1);
    }
    EXPECT_FALSE(device.IsPlaying(0, sound));
  }
}

// Both conditions count: index 0 is a wave without effects, index 2 has effects but is no wave.
TEST(HeadlessSound, OnlyWavesWithEffectsTakeVolumePanAndFrequency) {
  HeadlessSound device;
  CSound plain = Sound(".wav", false, Wave(10));
  CSound effects = Sound(".wav", true, Wave(10));
  CSound media = Sound(".mp3", true, {});
  for (auto [index, sound] : {std::pair{0, &plain}, {1, &effects}, {2, &media}}) {
    device.Restore(index, *sound);
    device.SetVolume(index, *sound, 0.5);
    device.SetPan(index, *sound, 0.25);
    device.SetFrequency(index, *sound, 0.75);
  }
  const HeadlessSound::State &changed = *device.Find(1);
  EXPECT_EQ(changed.Volume, 0.5);
  EXPECT_EQ(changed.Pan, 0.25);
  EXPECT_EQ(changed.Frequency, 0.75);
  // The values set above differ from these starting ones, so a setter that wrongly took effect
  // would show.
  for (int index : {0, 2}) {
    const HeadlessSound::State &kept = *device.Find(index);
    EXPECT_EQ(kept.Volume, 1);
    EXPECT_EQ(kept.Pan, 0.5);
    EXPECT_EQ(kept.Frequency, -1);
  }
}

}  // namespace
