// Media sounds on the OpenAL device, heard through a loopback device: decoded sample files,
// MIDI rendered with the sound font, the loop timer, and files that cannot be decoded.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Sound/Sound_Class.h"
#include "platform/qt/OpenAL_Sound.h"

namespace {

constexpr int Rate = 44100;
constexpr int Length = Rate / 10;  // frames of the test's media: 100 ms
constexpr int Burst = 441;         // frames of tone at its start; silence after

using Bytes = std::vector<uint8_t>;

// A FLAC file of one mono channel: a burst of tone, then silence.
Bytes BurstFlac() {
  std::string name = (std::filesystem::temp_directory_path() / "vantor-flac-XXXXXX").string();
  int handle = mkstemp(name.data());
  if (handle < 0) return {};
  close(handle);
  SF_INFO info{};
  info.samplerate = Rate;
  info.channels = 1;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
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

}  // namespace
