// Loading a game file of about 100 MB: large photographic sprites and backgrounds (stored as
// plain bitmaps), simple ones (stored run-length coded, decoded larger than they are
// stored) and sampled sounds, made at run time in a temporary folder. The load is the
// player's: the file read, every picture decoded; "prepared" adds what the player does before
// the first step (compiling, the sound files, the image caches). Throughput is MB of file per
// CPU second; the peak resident memory is that of a process doing only the load
// (`bench_load --only FILE [prepare]`), and its ratio to the file's size. `bench_load --make
// FILE` writes the game file alone, for profiling.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Bench_Actions.h"
#include "Bench_Process.h"
#include "Game_Data.h"
#include "Game_Write.h"
#include "Runner_Load.h"
#include "graphics/Graphics_Main.h"
#include "platform/headless/Headless_Platform.h"
#include "runtime/Run_World.h"

namespace {

uint32_t NextRandom(uint32_t &seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

// Smooth shading with grain, as a photograph has: too varied for run-length coding.
std::unique_ptr<Bitmap24> Photo(int width, int height, uint32_t seed) {
  auto image = Bitmap24_Create(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t *p = image->Row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      uint32_t grain = NextRandom(seed) % 24;
      p[0] = uint8_t(x * 255 / width / 2 + grain);
      p[1] = uint8_t(y * 255 / height / 2 + grain);
      p[2] = uint8_t((x + y) % 128 + grain);
    }
  }
  return image;
}

// Flat areas of a few colours: stored as runs over a palette.
std::unique_ptr<Bitmap24> Cartoon(int width, int height, int frame) {
  auto image = Bitmap24_Create(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t *p = image->Row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      int band = ((x + frame * 3) / 16 + y / 16) % 6;
      p[0] = uint8_t(40 * band), p[1] = uint8_t(200 - 30 * band), p[2] = uint8_t(90 + band);
    }
  }
  return image;
}

// A wave file of 16-bit stereo noise-like music.
std::vector<uint8_t> Wave(size_t bytes, uint32_t seed) {
  std::vector<uint8_t> data(bytes + 44);
  std::memcpy(data.data(), "RIFF", 4);
  std::memcpy(data.data() + 8, "WAVEfmt ", 8);
  for (size_t i = 44; i < data.size(); ++i) data[i] = uint8_t(NextRandom(seed));
  return data;
}

void AddSprite(CGameData &game, int index, std::vector<std::unique_ptr<Bitmap24>> images) {
  auto sprite = std::make_unique<CSprite>();
  sprite->Width = images[0]->Width;
  sprite->Height = images[0]->Height;
  sprite->BBoxRight = sprite->Width - 1;
  sprite->BBoxBottom = sprite->Height - 1;
  sprite->Transparent = true;
  sprite->SetImages(std::move(images));
  game.Sprites.Set(index, "spr_" + std::to_string(index), std::move(sprite));
}

// About 100 MB: 31 MB of sounds, 47 MB of backgrounds and 21 MB of photographic sprites
// (each pixel its own run: four bytes stored, three decoded), and cartoon sprites whose 1 MB
// of runs decode to 12 MB.
void WriteLargeGame(const std::string &path) {
  CGameData game;
  game.ModeWord = 2;
  for (int i = 0; i < 10; ++i) {
    auto sound = std::make_unique<CSound>();
    sound->Kind = i == 0 ? 1 : 0;
    sound->FileType = ".wav";
    sound->Data = Wave(3 << 20, uint32_t(i + 1));
    sound->HasData = true;
    game.Sounds.Set(i, "snd_" + std::to_string(i), std::move(sound));
  }
  for (int i = 0; i < 10; ++i) {
    std::vector<std::unique_ptr<Bitmap24>> images;
    for (int j = 0; j < 8; ++j) images.push_back(Photo(256, 256, uint32_t(100 * i + j)));
    AddSprite(game, i, std::move(images));
  }
  for (int i = 10; i < 20; ++i) {
    std::vector<std::unique_ptr<Bitmap24>> images;
    for (int j = 0; j < 16; ++j) images.push_back(Cartoon(160, 160, j));
    AddSprite(game, i, std::move(images));
  }
  for (int i = 0; i < 15; ++i) {
    auto background = std::make_unique<CBackground>();
    background->SetPicture(Photo(1024, 768, uint32_t(1000 + i)));
    background->Width = 1024;
    background->Height = 768;
    game.Backgrounds.Set(i, "bg_" + std::to_string(i), std::move(background));
  }
  auto object = std::make_unique<CObject>();
  object->SpriteIndex = 0;
  object->GetEvent(ev_step, 0)->Actions.push_back(CodeAction("x += 1"));
  game.Objects.Set(0, "obj", std::move(object));
  auto room = std::make_unique<CRoom>();
  room->Instances.push_back({10, 10, 0, 100001});
  game.Rooms.Set(0, "room", std::move(room));
  game.LastInstanceId = 100001;
  game.RoomOrder.Rooms = {0};
  if (!WriteGameFile(game).SaveToFile(path)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

// The file, made once per process and removed at its end.
class LargeGame {
 public:
  LargeGame() {
    char pattern[] = "/tmp/vantor-load-XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder_ = pattern;
    path_ = folder_ + "/large.vnt";
    WriteLargeGame(path_);
    std::error_code error;
    size_ = std::filesystem::file_size(path_, error);
    if (error) size_ = 0;
  }
  ~LargeGame() {
    std::error_code error;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
  }
  const std::string &Path() const { return path_; }
  uintmax_t Size() const { return size_; }

 private:
  std::string folder_, path_;
  uintmax_t size_ = 0;
};

LargeGame &TheLargeGame() {
  static LargeGame game;
  return game;
}

// The load the player does; with `prepare`, also its preparation. Empty when it worked.
std::string LoadOnce(const std::string &path, bool prepare) {
  CGameData &game = TheGame();
  ResetGameWorld(game);
  bool loaded = LoadGameFile(path, game);
  std::string why;
  if (!loaded)
    why = "the file did not load";
  else if (game.Sounds.Count() != 10 || game.Sprites.Count() != 20 ||
           game.Backgrounds.Count() != 15 || !game.Backgrounds.Get(14)->PeekImage() ||
           game.Sprites.Get(19)->ImageCount != 16 || game.Sounds.Get(9)->Data.size() != (3 << 20) + 44)
    why = "resources missing after the load";
  else if (prepare && !PrepareGame(game))
    why = "the game could not be prepared";
  ResetGameWorld(game);
  game.Clear();
  return why;
}

void Load(benchmark::State &state, bool prepare) {
  HeadlessPlatform platform;
  const LargeGame &file = TheLargeGame();
  if (file.Size() == 0) {
    state.SkipWithError("the game file could not be made");
    return;
  }
  for (auto _ : state) {
    if (std::string why = LoadOnce(file.Path(), prepare); !why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.Size()));
  state.counters["file MB"] = double(file.Size()) / 1e6;
  state.counters["MB/s"] =
      benchmark::Counter(double(file.Size()) / 1e6 * double(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void LoadGame100MB(benchmark::State &state) { Load(state, false); }
BENCHMARK(LoadGame100MB)->Unit(benchmark::kMillisecond)->MinTime(2);
void LoadAndPrepareGame100MB(benchmark::State &state) { Load(state, true); }
BENCHMARK(LoadAndPrepareGame100MB)->Unit(benchmark::kMillisecond)->MinTime(2);

// The peak resident memory of this program run again with --only.
void PeakMemory(benchmark::State &state, bool prepare) {
  const LargeGame &file = TheLargeGame();
  long peakKb = 0;
  for (auto _ : state) {
    std::vector<std::string> arguments{"--only", file.Path()};
    if (prepare) arguments.push_back("prepare");
    peakKb = PeakResidentKbOfRun(arguments);
    if (peakKb < 0) {
      state.SkipWithError("the measuring process failed");
      return;
    }
  }
  double peak = double(peakKb) * 1024;
  state.counters["file MB"] = double(file.Size()) / 1e6;
  state.counters["peak MB"] = peak / 1e6;
  state.counters["peak/file"] = peak / double(file.Size());
}

void LoadPeakMemory(benchmark::State &state) { PeakMemory(state, false); }
BENCHMARK(LoadPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
void LoadAndPreparePeakMemory(benchmark::State &state) { PeakMemory(state, true); }
BENCHMARK(LoadAndPreparePeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

int LoadOnly(const std::string &path, bool prepare) {
  HeadlessPlatform platform;
  return FinishMeasuredRun("load", LoadOnce(path, prepare));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make") == 0) {
    WriteLargeGame(argv[2]);
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "--only") == 0)
    return LoadOnly(argv[2], argc >= 4 && std::strcmp(argv[3], "prepare") == 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
