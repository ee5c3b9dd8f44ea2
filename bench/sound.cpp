// From a play to the first sound: the time for a play and the mixes until a sample of the
// sound comes out of a loopback device, and how many frames of silence came first.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Sound/Sound_Class.h"
#include "platform/qt/OpenAL_Sound.h"
#include "support/WaveBytes.h"

namespace {

constexpr int Rate = 44100;
constexpr int Block = 64;  // frames a mix, as a low-latency output asks for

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

}  // namespace

BENCHMARK_MAIN();
