// The sound device's costs on a loopback device: from a play to the first sound (the time for
// a play and the mixes until a sample of it comes out, and how many frames of silence came
// first), and the processor time a second of sound takes to mix with sixteen effects and the
// demo game's MIDI music playing at once (its rendering measured apart, as it happens once
// when the music is first played).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "Sound/Sound_Class.h"
#include "platform/qt/OpenAL_Sound.h"
#include "support/WaveBytes.h"

namespace {

constexpr int Rate = 44100;
constexpr int Block = 64;  // frames a mix, as a low-latency output asks for

CSound Effect(int hz, int buffers) {
  using namespace wavebytes;
  Bytes samples;
  // A second of a square wave at `hz`.
  for (int i = 0; i < Rate; ++i) PutLittle(samples, (i * 2 * hz / Rate) % 2 ? 0x1000 : 0xF000, 2);
  CSound sound;
  sound.Kind = 0;
  sound.FileType = ".wav";
  sound.HasData = true;
  sound.WithEffects = true;
  sound.Buffers = buffers;
  sound.Data = Riff({Chunk("fmt ", Format(1, 1, Rate, 16)), Chunk("data", samples)});
  return sound;
}

CSound DemoMusic() {
  std::ifstream in(VANTOR_SOURCE_DIR "/examples/demo/sounds/snd_music.mid", std::ios::binary);
  CSound sound;
  sound.Kind = 1;
  sound.FileType = ".mid";
  sound.HasData = true;
  sound.Data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return sound;
}

void PlayToFirstSample(benchmark::State &state) {
  std::unique_ptr<OpenALSound> device = OpenALSound::OpenLoopback(Rate);
  if (!device) {
    state.SkipWithError("no loopback device");
    return;
  }
  using namespace wavebytes;
  Bytes samples;
  for (int i = 0; i < Rate / 10; ++i) PutLittle(samples, 0x2000, 2);  // never zero
  CSound sound;
  sound.Kind = 0;
  sound.FileType = ".wav";
  sound.HasData = true;
  sound.Buffers = 4;
  sound.Data = Riff({Chunk("fmt ", Format(1, 1, Rate, 16)), Chunk("data", samples)});
  device->Restore(0, sound);
  std::vector<float> out(Block * 2);
  int64_t silentFrames = 0;
  for (auto _ : state) {
    device->Play(0, sound, false);
    for (int mixes = 0;; ++mixes) {
      device->Render(out.data(), Block);
      int first = 0;
      while (first < Block && out[size_t(first) * 2] == 0) ++first;
      if (first < Block) {
        silentFrames += int64_t(mixes) * Block + first;
        break;
      }
      if (mixes > Rate / Block) std::abort();  // the sound never came
    }
    state.PauseTiming();
    device->Stop(0, sound);
    device->Render(out.data(), Block);
    state.ResumeTiming();
  }
  state.counters["silent_frames"] =
      benchmark::Counter(double(silentFrames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(PlayToFirstSample);

// One iteration mixes one second of sound: its time is the processor's share of a second.
void MixSixteenEffectsAndMusic(benchmark::State &state) {
  std::unique_ptr<OpenALSound> device = OpenALSound::OpenLoopback(Rate);
  if (!device) {
    state.SkipWithError("no loopback device");
    return;
  }
  std::vector<CSound> effects;
  for (int i = 0; i < 16; ++i) effects.push_back(Effect(200 + 50 * i, 1));
  const CSound music = DemoMusic();
  for (int i = 0; i < 16; ++i) {
    device->Play(i, effects[size_t(i)], true);
    device->SetPan(i, effects[size_t(i)], i / 15.0);
    device->SetFrequency(i, effects[size_t(i)], 0.3 + i / 30.0);
  }
  device->Play(16, music, true);
  constexpr int Block = 1024;
  std::vector<float> out(Block * 2);
  for (auto _ : state) {
    for (int frames = 0; frames < Rate; frames += Block) device->Render(out.data(), Block);
    benchmark::DoNotOptimize(out.data());
  }
  if (!device->IsPlaying(16, music)) state.SkipWithError("the music did not play");
}
BENCHMARK(MixSixteenEffectsAndMusic)->Unit(benchmark::kMillisecond);

void RenderDemoMusic(benchmark::State &state) {
  const CSound music = DemoMusic();
  for (auto _ : state) {
    std::unique_ptr<OpenALSound> device = OpenALSound::OpenLoopback(Rate);
    device->Restore(0, music);
  }
}
BENCHMARK(RenderDemoMusic)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
