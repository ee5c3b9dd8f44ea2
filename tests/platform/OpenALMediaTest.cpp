// Media sounds on the OpenAL device, heard through a loopback device: decoded sample files,
// MIDI rendered with the sound font, the loop timer, and files that cannot be decoded.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Sound/Sound_Class.h"
#include "platform/headless/Headless_Clock.h"
#include "platform/headless/Headless_Sound.h"
#include "platform/media/Media_Decode.h"
#include "platform/qt/OpenAL_Sound.h"

namespace {

constexpr int Rate = 44100;
constexpr int Length = Rate / 10;  // frames of the test's media: 100 ms
constexpr int Burst = 441;         // frames of tone at its start; silence after

using Bytes = std::vector<uint8_t>;

// A sample file of one mono channel in `format`: a burst of tone, then silence.
Bytes ToneFile(int format) {
  std::string name = (std::filesystem::temp_directory_path() / "vantor-flac-XXXXXX").string();
  int handle = mkstemp(name.data());
  if (handle < 0) return {};
  close(handle);
  SF_INFO info{};
  info.samplerate = Rate;
  info.channels = 1;
  info.format = format;
  SNDFILE *file = sf_open(name.c_str(), SFM_WRITE, &info);
  if (!file) return {};
  std::vector<float> samples(Length, 0.0f);
  // From a crest, so that the first frame of each start is loud.
  for (int i = 0; i < Burst; ++i)
    samples[size_t(i)] = float(0.5 * std::sin((i + 25) * 2 * M_PI / 100));
  sf_writef_float(file, samples.data(), Length);
  sf_close(file);
  std::ifstream in(name, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(name);
  return bytes;
}

Bytes BurstFlac() {
  return ToneFile(SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
}

// A MIDI file of one track: middle C on a piano for a beat at 120 beats a minute.
Bytes OneNoteMidi() {
  Bytes track = {0x00, 0xC0, 0x00,         // piano
                 0x00, 0x90, 60,   100,    // note on
                 0x60, 0x80, 60,   0,      // a beat later, note off
                 0x00, 0xFF, 0x2F, 0x00};  // end of track
  const uint8_t header[] = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                            1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(track.size())};
  Bytes file(std::size(header) + track.size());
  std::copy(std::begin(header), std::end(header), file.begin());
  std::copy(track.begin(), track.end(), file.begin() + std::ptrdiff_t(std::size(header)));
  return file;
}

// A MIDI file of three tracks (format 1): the tempo (a beat a second), then a piano note on
// channel 0 for a beat, then a string note on channel 1 that starts one beat in and lasts two.
Bytes ThreeTrackMidi() {
  const Bytes tracks[] = {
      {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x00, 0xFF, 0x2F, 0x00},
      {0x00, 0xC0, 0x00, 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00},
      {0x00, 0xC1, 48, 0x60, 0x91, 67, 100, 0x81, 0x40, 0x81, 67, 0, 0x00, 0xFF, 0x2F, 0x00},
  };
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0, 96};
  for (const Bytes &track : tracks) {
    file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0});
    file.push_back(uint8_t(track.size()));
    file.insert(file.end(), track.begin(), track.end());
  }
  return file;
}

// A MIDI file of `notes` organ notes held together for `beats` beats at the slowest tempo
// (16.8 seconds a beat): a few bytes that sound for minutes with every voice busy.
Bytes HeldChordMidi(int notes, int beats) {
  Bytes track = {0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 19};
  for (int n = 0; n < notes; ++n) track.insert(track.end(), {0x00, 0x90, uint8_t(40 + n), 100});
  int ticks = beats * 96;
  track.insert(track.end(), {uint8_t(0x80 | (ticks >> 7)), uint8_t(ticks & 0x7F)});
  for (int n = 0; n < notes; ++n) track.insert(track.end(), {0x80, uint8_t(40 + n), 0, 0x00});
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0};
  file.push_back(uint8_t(track.size() >> 8));
  file.push_back(uint8_t(track.size()));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

CSound Media(const std::string &type, Bytes data) {
  CSound sound;
  sound.Kind = 1;
  sound.FileType = type;
  sound.HasData = true;
  sound.Data = std::move(data);
  return sound;
}

class OpenALMediaTest : public testing::Test {
 protected:
  void SetUp() override {
    device = OpenALSound::OpenLoopback(Rate);
    ASSERT_NE(device, nullptr);
  }

  // Mixes on to frame `until` and keeps what was mixed.
  void RenderTo(int64_t until) {
    size_t from = out.size();
    out.resize(size_t(until) * 2);
    device->Render(out.data() + from, int((out.size() - from) / 2));
  }

  double Peak(int64_t from, int64_t to) const {
    double peak = 0;
    for (int64_t i = from * 2; i < to * 2; ++i)
      peak = std::max(peak, double(std::fabs(out[size_t(i)])));
    return peak;
  }

  // The frames at which a burst of tone starts.
  std::vector<int64_t> BurstStarts() const {
    std::vector<int64_t> starts;
    const int64_t frames = int64_t(out.size() / 2);
    for (int64_t f = 0; f < frames; ++f) {
      if (std::fabs(out[size_t(f) * 2]) < 0.01) continue;
      starts.push_back(f);
      f += Burst + 100;
    }
    return starts;
  }

  std::unique_ptr<OpenALSound> device;
  std::vector<float> out;
};

TEST_F(OpenALMediaTest, ALoopingSoundRestartsAtItsLengthEvenAfterAStop) {
  const CSound music = Media(".flac", BurstFlac());
  device->Play(0, music, true);
  RenderTo(3 * Length + Length / 2);
  EXPECT_TRUE(device->IsPlaying(0, music));
  // The timer keeps running through a stop and starts the music again on its tick.
  device->Stop(0, music);
  EXPECT_FALSE(device->IsPlaying(0, music));
  RenderTo(4 * Length + Length / 2);
  EXPECT_TRUE(device->IsPlaying(0, music));
  // A play without loop disarms it: the music ends after one length.
  device->Play(0, music, false);
  RenderTo(7 * Length);
  EXPECT_FALSE(device->IsPlaying(0, music));
  const std::vector<int64_t> expected = {0,          Length,     2 * Length,
                                         3 * Length, 4 * Length, 4 * Length + Length / 2};
  EXPECT_EQ(BurstStarts(), expected);
  EXPECT_NEAR(Peak(0, Burst), 0.5, 0.01);
  EXPECT_NEAR(Peak(Burst, Length), 0, 1e-6);
}

TEST_F(OpenALMediaTest, AMidiFileIsRenderedWithTheSoundFont) {
  const CSound song = Media(".mid", OneNoteMidi());
  device->Play(0, song, false);
  EXPECT_TRUE(device->IsPlaying(0, song));
  RenderTo(Rate / 4);
  EXPECT_GT(Peak(0, Rate / 4), 0.01);
  RenderTo(2 * Rate);
  EXPECT_FALSE(device->IsPlaying(0, song));
  EXPECT_LT(Peak(Rate + Rate / 2, 2 * Rate), 1e-6);
}

// Each format the sample-file library reads plays the tone for the file's length.
TEST_F(OpenALMediaTest, CompressedFormatsPlayTheirSamples) {
  struct Case {
    const char *type;
    int format;
  };
  const Case cases[] = {
      {".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
      {".mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
      {".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
  };
  int32_t index = 0;
  int64_t at = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    Bytes bytes = ToneFile(c.format);
    ASSERT_FALSE(bytes.empty()) << "the library cannot write the format";
    const CSound sound = Media(c.type, bytes);
    device->Play(index, sound, false);
    EXPECT_TRUE(device->IsPlaying(index, sound));
    RenderTo(at + Length / 2);
    // Lossy coders keep the tone's loudness roughly, not exactly.
    EXPECT_GT(Peak(at, at + Burst), 0.3);
    // Lossy files may carry a little padding: past it, the sound has ended.
    RenderTo(at + 2 * Length);
    EXPECT_FALSE(device->IsPlaying(index, sound));
    at += 2 * Length;
    ++index;
  }
}

TEST_F(OpenALMediaTest, AllTracksOfAMidiFileSound) {
  const CSound song = Media(".mid", ThreeTrackMidi());
  device->Play(0, song, false);
  RenderTo(4 * Rate);
  EXPECT_GT(Peak(0, Rate / 2), 0.01);         // the piano
  EXPECT_GT(Peak(Rate + Rate / 4, 2 * Rate), 0.01);  // the strings alone, after the piano
  // The song ends with its last event, three beats in.
  EXPECT_FALSE(device->IsPlaying(0, song));
  EXPECT_LT(Peak(3 * Rate + Rate / 10, 4 * Rate), 1e-6);
}

// The headless device answers as the speakers' device does at every moment of a script of
// plays and stops, loop timer included. Moments avoid the exact ends of plays, where the
// speakers' answer depends on the mixer's block.
TEST_F(OpenALMediaTest, TheHeadlessDeviceKeepsTheSameState) {
  HeadlessClock clock;
  HeadlessSound headless;
  headless.Clock = &clock;
  headless.MediaLength = MeasureMediaFile;
  const CSound sounds[] = {Media(".flac", BurstFlac()), Media(".mid", OneNoteMidi()),
                           Media(".ogg", {'O', 'g', 'g', 'S', 1, 2})};
  enum Op { PlayOnce, PlayLoop, Stop, Wait };
  struct Step {
    Op op;
    int sound;
    int ms;  // Wait
  };
  const Step script[] = {
      {PlayLoop, 0, 0}, {PlayOnce, 1, 0}, {PlayLoop, 2, 0}, {Wait, 0, 37},  {Wait, 0, 137},
      {Stop, 0, 0},     {Wait, 0, 37},    {Wait, 0, 50},    {Stop, 0, 0},   {Wait, 0, 337},
      {PlayOnce, 0, 0}, {Wait, 0, 37},    {Wait, 0, 137},   {Wait, 0, 700}, {PlayLoop, 1, 0},
      {Wait, 0, 437},   {Stop, 1, 0},     {Wait, 0, 137},   {Wait, 0, 537}, {Wait, 0, 237},
  };
  int64_t ms = 0;
  int line = 0;
  for (const Step &step : script) {
    ++line;
    const CSound &sound = sounds[step.sound];
    switch (step.op) {
      case PlayOnce:
      case PlayLoop:
        device->Play(step.sound, sound, step.op == PlayLoop);
        headless.Play(step.sound, sound, step.op == PlayLoop);
        break;
      case Stop:
        device->Stop(step.sound, sound);
        headless.Stop(step.sound, sound);
        break;
      case Wait:
        ms += step.ms;
        RenderTo(ms * Rate / 1000);
        clock.Advance(step.ms);
        break;
    }
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(headless.IsPlaying(i, sounds[i]), device->IsPlaying(i, sounds[i]))
          << "sound " << i << " after step " << line << " at " << ms << " ms";
  }
}

TEST_F(OpenALMediaTest, AFileThatCannotBeDecodedPlaysSilent) {
  struct Case {
    const char *what;
    CSound sound;
  };
  Bytes brokenMidi = OneNoteMidi();
  brokenMidi.resize(16);
  CSound missing = Media(".ogg", {});
  missing.FileName = "/nonexistent/vantor/a1.ogg";
  const Case cases[] = {
      {"not a sample file", Media(".ogg", {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6})},
      {"empty", Media(".mp3", {})},
      {"MIDI cut short", Media(".mid", brokenMidi)},
      {"file missing", missing},
  };
  int32_t index = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    device->Play(index, c.sound, true);
    EXPECT_FALSE(device->IsPlaying(index, c.sound));
    ++index;
  }
  RenderTo(Rate / 10);
  EXPECT_EQ(Peak(0, Rate / 10), 0);
}

// Decoded sound is bounded, since a small file can stand for hours: a sample file that
// plays longer, or needs more memory, than one sound may have is unusable (silent); a MIDI
// song is cut off at the length or once it has sounded its share of voices, so that held
// chords at the slowest tempo load in a moment instead of a minute.
TEST(MediaLimits, SoundsBeyondTheLimitsAreUnusableOrCutOff) {
  const Bytes flac = BurstFlac();            // 100 ms: 4,410 frames, 35,280 bytes decoded
  const Bytes chord = HeldChordMidi(24, 4);  // 67 seconds of 24 held notes
  struct Case {
    const char *What;
    const Bytes &File;
    MediaLimits Limits;
    int64_t Low, High;  // the length in milliseconds; -1, -1: unusable
  } cases[] = {
      {"a sample file within the limits", flac, {}, 100, 100},
      {"a sample file longer than a sound may be", flac, {.LongestSeconds = 0.05}, -1, -1},
      {"a sample file needing more memory", flac, {.LargestBytes = 35279}, -1, -1},
      {"a sample file needing just the memory", flac, {.LargestBytes = 35280}, 100, 100},
      {"a song cut at the length", chord, {.LongestSeconds = 2}, 2000, 2030},
      {"a song cut at its voices", chord, {.MidiVoiceSeconds = 24}, 1, 1000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    auto start = std::chrono::steady_clock::now();
    int64_t length = MediaLengthMs(DecodeMedia(c.File, Rate, c.Limits));
    EXPECT_GE(length, c.Low);
    EXPECT_LE(length, c.High);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2);
  }
}

// The decoded media a game holds stay within its budget on both devices alike: a sound
// that would pass it is unusable, and one let go gives its share back.
TEST_F(OpenALMediaTest, TheSoundsOfAGameShareOneBudget) {
  HeadlessClock clock;
  HeadlessSound headless;
  headless.Clock = &clock;
  headless.MediaLength = MeasureMediaFile;
  const CSound first = Media(".flac", BurstFlac()), second = Media(".flac", BurstFlac());
  for (ISoundDevice *sound :
       {static_cast<ISoundDevice *>(device.get()), static_cast<ISoundDevice *>(&headless)}) {
    device->MediaBudget = headless.MediaBudget = 50000;  // room for one 35,280-byte sound
    sound->Play(0, first, true);
    sound->Play(1, second, true);
    EXPECT_TRUE(sound->IsPlaying(0, first));
    EXPECT_FALSE(sound->IsPlaying(1, second));
    sound->Discard(0);
    sound->Discard(1);
    sound->Play(1, second, true);
    EXPECT_TRUE(sound->IsPlaying(1, second));
    sound->Discard(1);
  }
}

}  // namespace
