// The OpenAL sound device, heard through a loopback device that mixes into memory: the level
// of each channel, the pitch, overlapping copies and stopping.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Sound/Sound_Class.h"
#include "platform/qt/OpenAL_Sound.h"
#include "support/WaveBytes.h"

namespace {

using wavebytes::Sine;

// The loopback device and the test waves share this rate, so a sound at its own pitch needs no
// resampling and 4400 frames hold exactly 44 periods of the tone.
constexpr int Rate = 44100;
constexpr double Tone = 441;  // 100 frames a period at the device's rate
constexpr double Amplitude = 0.25;

// Builds a sound with its whole wave file in memory. `effects` decides whether volume, pan and
// frequency apply, and `buffers` is the number of copies asked for.
CSound Sound(std::vector<uint8_t> data, bool effects, int32_t buffers = 1,
             const std::string &type = ".wav") {
  CSound sound;
  sound.Kind = 0;
  sound.FileType = type;
  sound.WithEffects = effects;
  sound.Buffers = buffers;
  sound.HasData = true;
  sound.Data = std::move(data);
  return sound;
}

class OpenALSoundTest : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use the device without
  // a check of their own.
  void SetUp() override {
    device = OpenALSound::OpenLoopback(Rate);
    ASSERT_NE(device, nullptr);
  }

  // The next `frames` frames, left and right interleaved.
  std::vector<float> Render(int frames) {
    std::vector<float> out(size_t(frames) * 2);
    device->Render(out.data(), frames);
    return out;
  }

  std::unique_ptr<OpenALSound> device;
};

// A channel's level in decibels against the sine as written in the file.
double LevelDb(const std::vector<float> &frames, int channel) {
  // The root mean square of a sine is its amplitude over the square root of 2 only across whole
  // periods, so callers have to choose the frame count to suit.
  double sum = 0;
  size_t count = frames.size() / 2;
  for (size_t i = 0; i < count; ++i)
    sum += double(frames[i * 2 + channel]) * frames[i * 2 + channel];
  double rms = std::sqrt(sum / double(count));
  // The floor keeps log10 away from zero: pure silence comes out near -225 dB, well under the -95
  // that ExpectLevel asks for.
  return 20 * std::log10(std::max(rms, 1e-12) / (Amplitude / std::sqrt(2.0)));
}

double Peak(const std::vector<float> &frames, size_t from, size_t to) {
  double peak = 0;
  for (size_t i = from * 2; i < to * 2; ++i) peak = std::max(peak, double(std::fabs(frames[i])));
  return peak;
}

// Levels of -100 dB count as silence: the device's own floor may cut them off.
void ExpectLevel(double measured, double expected) {
  if (expected <= -100)
    EXPECT_LT(measured, -95);
  else
    EXPECT_NEAR(measured, expected, 0.05);
}

TEST(SoundUnits, TheScriptsValuesMapToTheDevicesUnits) {
  struct Case {
    double value;
    int32_t volume, pan, frequency;
  };
  // Values are held to 0..1, spread over the unit's range and rounded. For 3.0 / 64 the volume is
  // -10000 + 468.75, so -9531, the pan -10000 + 937.5, so -9062, and the frequency 100 + 0.046875
  // * 99900 = 4782.8, so 4783.
  const Case cases[] = {
      {-3, -10000, -10000, 100},      {0, -10000, -10000, 100},    {3.0 / 64, -9531, -9062, 4783},
      {3.0 / 32, -9062, -8125, 9466}, {0.25, -7500, -5000, 25075}, {0.5, -5000, 0, 50050},
      {0.75, -2500, 5000, 75025},     {1, 0, 10000, 100000},       {1.2, 0, 10000, 100000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(SoundVolumeUnits(c.value), c.volume);
    EXPECT_EQ(SoundPanUnits(c.value), c.pan);
    EXPECT_EQ(SoundFrequencyHz(c.value), c.frequency);
  }
}

TEST_F(OpenALSoundTest, EachChannelHasTheLevelOfThePanAndTheVolume) {
  struct Case {
    const char *name;
    double volume, pan;  // the script's values
    double left, right;  // decibels
  };
  // The units are hundredths of a decibel, and a pan only lowers the far side. Pan 0.75 is 5000
  // units to the right, so the left loses 50 dB; volume 0.9 is -1000 units, 10 dB off both, which
  // together puts the left at -60.
  const Case cases[] = {
      {"pan -1", 1, 0, 0, -100},
      {"pan -0.5", 1, 0.25, 0, -50},
      {"pan 0", 1, 0.5, 0, 0},
      {"pan 0.5", 1, 0.75, -50, 0},
      {"pan 1", 1, 1, -100, 0},
      {"volume 0.5", 0.5, 0.5, -50, -50},
      {"volume 0.9", 0.9, 0.5, -10, -10},
      {"volume 0.9, pan 0.5", 0.9, 0.75, -60, -10},
  };
  // Half a second is 22050 frames and each case renders 5400, so the measurement ends before the
  // loop's seam, where the half period left over would make the phase jump.
  CSound sound = Sound(Sine(Rate, Tone, 0.5, Amplitude), true);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    device->SetVolume(0, sound, c.volume);
    device->SetPan(0, sound, c.pan);
    device->Play(0, sound, true);
    Render(1000);                              // past any ramp of the new gains
    std::vector<float> frames = Render(4400);  // whole periods
    ExpectLevel(LevelDb(frames, 0), c.left);
    ExpectLevel(LevelDb(frames, 1), c.right);
    device->Stop(0, sound);
  }
}

TEST_F(OpenALSoundTest, ASoundWithoutEffectsKeepsItsFullLevelAndPitch) {
  CSound sound = Sound(Sine(Rate, Tone, 0.5, Amplitude), false);
  device->SetVolume(0, sound, 0.5);
  device->SetPan(0, sound, 0);
  device->SetFrequency(0, sound, 0.5);
  device->Play(0, sound, true);
  std::vector<float> frames = Render(4400);
  EXPECT_NEAR(LevelDb(frames, 0), 0, 0.05);
  EXPECT_NEAR(LevelDb(frames, 1), 0, 0.05);
}

// Compares each left sample with the one a frame earlier, hence the start at index 2. Zero counts
// as positive, so a sample exactly on zero gives one crossing, not two.
int ZeroCrossings(const std::vector<float> &frames) {
  int crossings = 0;
  for (size_t i = 2; i < frames.size(); i += 2)
    if ((frames[i - 2] < 0) != (frames[i] < 0)) ++crossings;
  return crossings;
}

TEST_F(OpenALSoundTest, TheFrequencySetsThePlayingRate) {
  struct Case {
    double value;
    double hz;  // the tone heard: the file's tone scaled by the new rate over the file's
  };
  // 0.5 stands for 50050 Hz, so the tone becomes 441 * 50050 / 44100 = 500.5 Hz, about 1001
  // crossings. 2 is held to 1 and so plays at 100000 Hz.
  const Case cases[] = {
      {0.5, Tone * 50050 / Rate},
      {2, Tone * 100000 / Rate},
      {0.25, Tone * 25075 / Rate},
  };
  // One second holds 441 whole periods, so the loop joins without a jump; at 100000 Hz the file
  // runs through more than twice while the crossings are counted.
  CSound sound = Sound(Sine(Rate, Tone, 1, Amplitude), true);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    device->SetFrequency(0, sound, c.value);
    device->Play(0, sound, true);
    int crossings = ZeroCrossings(Render(Rate));  // one second: two crossings a period
    EXPECT_NEAR(crossings, 2 * c.hz, 2 * c.hz * 0.005);
    device->Stop(0, sound);
  }
}

TEST_F(OpenALSoundTest, CopiesOverlapAndTheFourthPlayRestartsTheFirstCopyUsed) {
  // 4410 frames each; plays 1000 frames apart, in phase, so that copies add up.
  CSound sound = Sound(Sine(Rate, Tone, 0.1, 0.2), false, 3);
  std::vector<float> timeline;
  for (int play = 0; play < 4; ++play) {
    device->Play(0, sound, false);
    std::vector<float> part = Render(1000);
    timeline.insert(timeline.end(), part.begin(), part.end());
  }
  // CurrentCopy numbers the copies from 0, and four plays over three copies come round to index 1,
  // the one the first play used.
  EXPECT_EQ(device->CurrentCopy(0), 1);
  std::vector<float> rest = Render(5000);
  timeline.insert(timeline.end(), rest.begin(), rest.end());
  // Copies 1, 2 and 3 start at 0, 1000 and 2000; copy 1 again at 3000, so it ends last.
  struct Window {
    size_t from, to;
    int copies;
  };
  // The windows keep clear of the starts and ends. The copy of the first play would have ended at
  // 4410, but it restarts at 3000 and runs to 7410, so 3100..4300 holds three copies with a peak
  // of 0.6, not four with 0.8.
  for (Window w : {Window{100, 900, 1},
                   {1100, 1900, 2},
                   {2100, 2900, 3},
                   {3100, 4300, 3},
                   {4500, 5300, 3},
                   {5500, 6300, 2},
                   {6500, 7300, 1},
                   {7500, 9000, 0}}) {
    SCOPED_TRACE(testing::Message() << "frames " << w.from << ".." << w.to);
    EXPECT_NEAR(Peak(timeline, w.from, w.to), 0.2 * w.copies, 0.005);
  }
  EXPECT_FALSE(device->IsPlaying(0, sound));
}

TEST_F(OpenALSoundTest, AStopSilencesTheSoundAtOnce) {
  // Two buffers and two looping plays leave two copies sounding, so the stop has to reach both and
  // not just the current one.
  CSound sound = Sound(Sine(Rate, Tone, 0.5, Amplitude), false, 2);
  device->Play(0, sound, true);
  device->Play(0, sound, true);
  Render(1000);
  ASSERT_TRUE(device->IsPlaying(0, sound));
  device->Stop(0, sound);
  EXPECT_FALSE(device->IsPlaying(0, sound));
  std::vector<float> after = Render(1000);
  EXPECT_EQ(Peak(after, 0, 1000), 0);
}

TEST_F(OpenALSoundTest, ALoopPlaysOnAndAOncePlayEndsWithItsData) {
  CSound sound = Sound(Sine(Rate, Tone, 0.05, Amplitude), false);
  device->Play(0, sound, true);
  Render(Rate / 5);
  EXPECT_TRUE(device->IsPlaying(0, sound));
  // With a single copy this play takes over the looping one. The wave has 2205 frames, so the 2206
  // rendered next go one past its data.
  device->Play(0, sound, false);
  Render(Rate / 20 + 1);
  EXPECT_FALSE(device->IsPlaying(0, sound));
}

TEST_F(OpenALSoundTest, TheCopiesAreOneToSixteen) {
  struct Case {
    int32_t buffers, plays, current;
  };
  CSound wave = Sound(Sine(Rate, Tone, 0.01, Amplitude), false);
  // Counts below 1 act as 1 and counts above 16 as 16. With 40 buffers the 17th play wraps to
  // index 1, where 40 real copies would give 17.
  for (Case c : {Case{0, 3, 0}, {-2, 3, 0}, {1, 3, 0}, {3, 4, 1}, {16, 17, 1}, {40, 17, 1}}) {
    SCOPED_TRACE(c.buffers);
    wave.Buffers = c.buffers;
    // Drops the player of the previous case, so that the new count applies and the numbering
    // starts afresh.
    device->Discard(0);
    for (int i = 0; i < c.plays; ++i) device->Play(0, wave, false);
    EXPECT_EQ(device->CurrentCopy(0), c.current);
  }
}

TEST_F(OpenALSoundTest, SoundsThatCannotPlayStaySilent) {
  std::vector<uint8_t> sine = Sine(Rate, Tone, 0.5, Amplitude);
  std::vector<uint8_t> cut(sine.begin(), sine.begin() + 100);
  struct Case {
    const char *name;
    CSound sound;
  };
  // The six data bytes of the last case are two whole 24-bit frames, so the sample size is what
  // keeps it silent, not missing data.
  const Case cases[] = {
      {"music", Sound({'M', 'T', 'h', 'd', 0, 0, 0, 6}, true, 1, ".mid")},
      {"a wave that is cut short", Sound(cut, true)},
      {"a wave without samples", Sound(Sine(Rate, Tone, 0, Amplitude), true)},
      {"a 24-bit wave",
       Sound(wavebytes::Riff({wavebytes::Chunk("fmt ", wavebytes::Format(1, 1, Rate, 24)),
                              wavebytes::Chunk("data", {1, 2, 3, 4, 5, 6})}),
             true)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    device->Play(7, c.sound, true);
    device->SetVolume(7, c.sound, 1);
    EXPECT_FALSE(device->IsPlaying(7, c.sound));
    EXPECT_EQ(Peak(Render(500), 0, 500), 0);
    device->Discard(7);
  }
  // A wave type in capitals is still a wave.
  CSound upper = Sound(sine, false, 1, ".WAV");
  device->Play(7, upper, true);
  EXPECT_TRUE(device->IsPlaying(7, upper));
}

TEST_F(OpenALSoundTest, ADiscardFreesThePlayerAndReleaseIdleSparesAPlayingOne) {
  CSound sound = Sound(Sine(Rate, Tone, 0.5, Amplitude), false);
  device->Play(0, sound, true);
  device->ReleaseIdle(0, sound);
  EXPECT_TRUE(device->IsPlaying(0, sound));
  device->Discard(0);
  EXPECT_FALSE(device->IsPlaying(0, sound));
  EXPECT_EQ(Peak(Render(500), 0, 500), 0);
}

}  // namespace
