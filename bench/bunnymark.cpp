// Bunnymark: N bouncing, animated, colour-keyed 32 x 32 instances of one object with a step
// event in code, in a 640 x 480 room, through the player's own step and its drawing of the
// room into the back buffer (headless: no window, nothing written). Steps per second are CPU
// time. Each run checks that the instances moved under their step event and that the frame
// shows them without a pixel of the key colour.
//
// Beside them, the anchor: the same images drawn by a bare QPainter::drawImage loop at the
// places the instances have after a few steps, and the room's drawing alone at that moment.
//
// Besides the counts: the largest count (in thousands) that still holds 60 steps a second,
// and the peak resident memory of a process that runs only the 20,000-instance room
// (`bench_bunnymark --only COUNT STEPS` is that process).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Bench_Actions.h"
#include "Bench_Process.h"
#include "Game_Data.h"
#include "Game_Prepare.h"
#include "Runner_Load.h"
#include "Support_Math.h"
#include "graphics/Graphics_Main.h"
#include "platform/headless/Headless_Platform.h"
#include "resources/Support_Image.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Draw.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_State.h"
#include "runtime/Run_World.h"

namespace {

constexpr int kSide = 32, kImages = 4;
constexpr uint32_t kKey = 0xFF00FF, kCentre = 0x2080F0, kRoomColor = 0x402010;

// A ball on the key colour whose ring moves with the image; its centre is the same colour in
// every image, so that a frame can be checked where an instance was drawn.
std::unique_ptr<Bitmap24> BallImage(int image) {
  auto picture = Bitmap24_Create(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      int dx = x - 16, dy = y - 16, d = dx * dx + dy * dy;
      uint32_t c = d >= 15 * 15                ? kKey
                   : d < 9                     ? kCentre
                   : d / 40 % kImages == image ? 0x20E0F0
                                               : 0x3060C0 + uint32_t(d);
      uint8_t *p = picture->Row(y) + 3 * x;
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
    }
  return picture;
}

const char *const kStepCode =
    "vspeed += 0.5;"
    "if (y > room_height - 32) {vspeed = -vspeed * 0.9; y = room_height - 32}"
    "if (x < 0) hspeed = abs(hspeed);"
    "if (x > room_width - 32) hspeed = -abs(hspeed)";

// The room running, from a fresh world; the game ends with the object.
class Bunnymark {
 public:
  explicit Bunnymark(int count) : count_(count) {
    CGameData &game = TheGame();
    ResetGameWorld(game);
    game.Clear();
    auto sprite = std::make_unique<CSprite>();
    sprite->Width = sprite->Height = kSide;
    sprite->BBoxRight = sprite->BBoxBottom = kSide - 1;
    sprite->Transparent = true;
    std::vector<std::unique_ptr<Bitmap24>> images;
    for (int i = 0; i < kImages; ++i) images.push_back(BallImage(i));
    sprite->SetImages(std::move(images));
    game.Sprites.Set(0, "spr_bunny", std::move(sprite));
    game.Masks.Build(game.Sprites);
    auto bunny = std::make_unique<CObject>();
    bunny->SpriteIndex = 0;
    bunny->GetEvent(ev_create, 0)
        ->Actions.push_back(CodeAction("hspeed = random(8) - 4; vspeed = random(4) - 2"));
    bunny->GetEvent(ev_step, 0)->Actions.push_back(CodeAction(kStepCode));
    game.Objects.Set(0, "obj_bunny", std::move(bunny));
    auto room = std::make_unique<CRoom>();
    room->Speed = 60;
    room->BackgroundColor = int32_t(kRoomColor);
    uint32_t seed = 12345;
    for (int i = 0; i < count; ++i) {
      seed = seed * 1103515245u + 12345u;
      double x = double((seed >> 8) % (640 - kSide));
      seed = seed * 1103515245u + 12345u;
      double y = double((seed >> 8) % 240);
      room->Instances.push_back({x, y, 0, 100001 + i});
    }
    game.Rooms.Set(0, "room_bunnies", std::move(room));
    game.RoomOrder.Rooms = {0};
    ok_ = PrepareGame(game);
    if (!ok_) return;
    SetGameRunning(true);
    StartGame();
    CRunningRoom *running = CurrentRoom();
    ok_ = running && running->InstanceCount() == count;
    if (!ok_) return;
    for (int i = 0; i < count; ++i) {
      const CInstance *instance = running->InstanceAt(i);
      start_.push_back({instance->x, instance->y, instance->vspeed});
    }
  }
  ~Bunnymark() {
    EndGame();
    SetGameRunning(false);
    ResetGameWorld(TheGame());
    TheGame().Clear();
  }
  Bunnymark(const Bunnymark &) = delete;
  Bunnymark &operator=(const Bunnymark &) = delete;

  // Empty when the last step did the work: most instances moved and changed speed under
  // their step event, none left the room's floor, and the frame shows the topmost instance's
  // centre where it is, with no key colour anywhere.
  std::string Check() const {
    if (!ok_) return "the room did not start";
    const CRunningRoom *room = CurrentRoom();
    if (!room || room->InstanceCount() != count_) return "instances missing";
    int moved = 0, accelerated = 0;
    for (int i = 0; i < count_; ++i) {
      const CInstance *instance = room->InstanceAt(i);
      const Start &start = start_[size_t(i)];
      moved += instance->x != start.X || instance->y != start.Y;
      accelerated += instance->vspeed != start.VSpeed;
      if (instance->y > 480) return "an instance fell through the floor";
    }
    if (moved < count_ * 9 / 10) return "instances did not move";
    if (accelerated < count_ * 9 / 10) return "the step event did not run";
    DisplayStateRecord &display = DisplayState();
    if (!display.BackBuffer) return "no back buffer";
    const QImage &frame = display.BackBuffer->Image();
    const QRgb key = 0xFF000000u | (kKey & 0xFFFFFF);  // symmetric under the red-blue swap
    for (int y = 0; y < frame.height(); ++y) {
      auto *row = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
      for (int x = 0; x < frame.width(); ++x)
        if (row[x] == key) return "the key colour was drawn";
    }
    const CInstance *top = room->InstanceAt(count_ - 1);
    int cx = int(top->x + 0.5) + 16, cy = int(top->y + 0.5) + 16;
    if (cx >= 0 && cy >= 0 && cx < frame.width() && cy < frame.height()) {
      QRgb centre = frame.pixel(cx, cy) & 0xFFFFFF;
      QRgb expected = (kCentre & 0xFF) << 16 | (kCentre & 0xFF00) | kCentre >> 16;
      if (centre != expected) return "the topmost instance is not in the frame";
    }
    return {};
  }

 private:
  struct Start {
    double X, Y, VSpeed;
  };
  int count_;
  bool ok_ = false;
  std::vector<Start> start_;
};

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BunnymarkSteps(benchmark::State &state) {
  HeadlessPlatform platform;
  int count = int(state.range(0));
  Bunnymark mark(count);
  int64_t steps = 0;
  for (auto _ : state) {
    Step();
    ++steps;
  }
  if (std::string why = mark.Check(); !why.empty()) state.SkipWithError(why.c_str());
  state.counters["instances"] = count;
  state.counters["steps/s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BunnymarkSteps)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// The room's drawing alone, as the step draws it, over the crowd after a few steps.
void BunnymarkDrawing(benchmark::State &state) {
  HeadlessPlatform platform;
  int count = int(state.range(0));
  Bunnymark mark(count);
  for (int i = 0; i < 30; ++i) Step();
  for (auto _ : state) DrawRoom();
  if (std::string why = mark.Check(); !why.empty()) state.SkipWithError(why.c_str());
  state.counters["instances"] = count;
}
BENCHMARK(BunnymarkDrawing)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2);

// The anchor: each image its own premultiplied QImage with the key colour at alpha 0, drawn
// by QPainter onto a 640 x 480 picture filled with the room's colour, at the places and with
// the images of the instances after the same few steps.
void DrawImageLoop(benchmark::State &state) {
  HeadlessPlatform platform;
  int count = int(state.range(0));
  struct Place {
    QPoint At;
    int Image;
  };
  std::vector<Place> places;
  {
    Bunnymark mark(count);
    for (int i = 0; i < 30; ++i) Step();
    const CRunningRoom *room = CurrentRoom();
    for (int i = 0; room && i < room->InstanceCount(); ++i) {
      const CInstance *instance = room->InstanceAt(i);
      places.push_back({QPoint(RealToInt(instance->x), RealToInt(instance->y)),
                        int(RealToInt(instance->image_index)) % kImages});
    }
  }
  std::vector<QImage> balls;
  for (int i = 0; i < kImages; ++i) {
    QImage ball = ImageToQImage(*BallImage(i)).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = 0xFF000000u | (kKey & 0xFFFFFF);
    for (int y = 0; y < ball.height(); ++y) {
      auto *row = reinterpret_cast<QRgb *>(ball.scanLine(y));
      for (int x = 0; x < ball.width(); ++x)
        if (row[x] == key) row[x] = 0;
    }
    balls.push_back(ball.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
  QImage frame(640, 480, QImage::Format_RGB32);
  for (auto _ : state) {
    frame.fill(QColor(kRoomColor & 0xFF, kRoomColor >> 8 & 0xFF, kRoomColor >> 16));
    QPainter painter(&frame);
    for (const Place &place : places) painter.drawImage(place.At, balls[size_t(place.Image)]);
  }
  if (int(places.size()) != count) state.SkipWithError("the room did not start");
  state.counters["instances"] = count;
}
BENCHMARK(DrawImageLoop)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2);

// CPU seconds per step of a room of `count`, after a few steps that fill the caches; 0 when
// the run's check fails.
double SecondsPerStep(int count) {
  Bunnymark mark(count);
  for (int i = 0; i < 5; ++i) Step();
  constexpr int kSteps = 30;
  double start = ThreadSeconds();
  for (int i = 0; i < kSteps; ++i) Step();
  double seconds = (ThreadSeconds() - start) / kSteps;
  return mark.Check().empty() ? seconds : 0;
}

// The largest count, to the thousand, whose steps take at most 1/60 s each.
void BunnymarkLargestAt60(benchmark::State &state) {
  HeadlessPlatform platform;
  int largest = 0;
  for (auto _ : state) {
    int low = 0, high = 100;  // thousands: low holds, high does not (or is the limit)
    while (high - low > 1) {
      int middle = (low + high) / 2;
      double seconds = SecondsPerStep(middle * 1000);
      if (seconds <= 0) {
        state.SkipWithError("a run failed its check");
        return;
      }
      (seconds <= 1.0 / 60 ? low : high) = middle;
    }
    largest = low * 1000;
  }
  state.counters["largest N at 60"] = largest;
}
BENCHMARK(BunnymarkLargestAt60)->Iterations(1)->Unit(benchmark::kSecond);

// The peak resident memory of this program run again with --only.
void BunnymarkPeakMemory(benchmark::State &state) {
  int count = int(state.range(0));
  long peakKb = 0;
  for (auto _ : state) {
    peakKb = PeakResidentKbOfRun({"--only", std::to_string(count), "120"});
    if (peakKb < 0) {
      state.SkipWithError("the measuring process failed");
      return;
    }
  }
  state.counters["instances"] = count;
  state.counters["peak MB"] = double(peakKb) / 1024;
}
BENCHMARK(BunnymarkPeakMemory)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The measured process: the room alone, for the given steps; 1 when its check fails.
int RunOnly(int count, int steps) {
  HeadlessPlatform platform;
  Bunnymark mark(count);
  for (int i = 0; i < steps; ++i) Step();
  return FinishMeasuredRun("bunnymark", mark.Check());
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "--only") == 0)
    return RunOnly(std::atoi(argv[2]), std::atoi(argv[3]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
