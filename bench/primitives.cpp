// One draw event's worth of primitives on a 640 x 480 back buffer: 1,000 shapes (lines,
// rectangles, ellipses, triangles, pies and pixels, hatched and solid, thin and wide pens)
// and 200 texts, some centred, some turned. The goal is a frame under 1/30 s, the pace of
// a room at the usual speed; text and shapes are also timed apart.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics_DDraw.h"
#include "graphics/Graphics_GDI.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kShapes = 1000, kTexts = 200;

struct Shape {
  int Kind;
  int32_t X, Y, W, H, Style, Pen;
  int32_t Color;
};

// The same scene every frame, from a fixed seed.
struct Scene {
  std::vector<Shape> Shapes;
  std::vector<std::string> Texts;
  DDSurface Buffer{kWidth, kHeight};

  Scene() {
    uint32_t seed = 2024;
    auto next = [&seed](int range) {
      seed = seed * 1103515245u + 12345u;
      return int(seed >> 8) % range;
    };
    for (int i = 0; i < kShapes; ++i)
      Shapes.push_back({next(6), next(kWidth), next(kHeight), 4 + next(60), 4 + next(60), next(8),
                        1 + next(3) * next(2), next(0xFFFFFF)});
    for (int i = 0; i < kTexts; ++i) Texts.push_back("Score " + std::to_string(next(100000)));
    SetPrimitiveTarget(&Buffer, 0, 0);
  }
  ~Scene() { SetPrimitiveTarget(nullptr, 0, 0); }

  void DrawShapes() {
    DrawingStateRecord &state = DrawingState();
    for (const Shape &s : Shapes) {
      state.BrushStyle = s.Style;
      state.BrushColor = s.Color;
      state.PenColor = s.Color ^ 0xFFFFFF;
      state.PenSize = s.Pen;
      switch (s.Kind) {
        case 0:
          DrawLine(s.X, s.Y, s.X + s.W, s.Y + s.H);
          break;
        case 1:
          DrawRectangle(s.X, s.Y, s.X + s.W, s.Y + s.H);
          break;
        case 2:
          DrawEllipse(s.X, s.Y, s.X + s.W, s.Y + s.H);
          break;
        case 3:
          DrawPolygon({{s.X, s.Y}, {s.X + s.W, s.Y}, {s.X, s.Y + s.H}});
          break;
        case 4:
          DrawPie(s.X, s.Y, s.X + s.W, s.Y + s.H, s.X + s.W, s.Y, s.X, s.Y);
          break;
        default:
          DrawPixel(s.X, s.Y);
      }
    }
  }
  void DrawTexts() {
    DrawingStateRecord &state = DrawingState();
    for (int i = 0; i < kTexts; ++i) {
      state.FontAlign = i % 3;
      state.FontAngle = i % 5 == 0 ? 30 : 0;
      state.FontColor = 0xFFFFFF - i;
      DrawText(i * 37 % kWidth, i * 53 % kHeight, Texts[size_t(i)]);
    }
  }
};

void Frame(benchmark::State &state, bool shapes, bool texts) {
  Scene scene;
  for (auto _ : state) {
    scene.Buffer.Fill(0);
    if (shapes) scene.DrawShapes();
    if (texts) scene.DrawTexts();
    benchmark::DoNotOptimize(scene.Buffer.Image().constBits());
  }
  state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void DrawEventFrame(benchmark::State &state) {
  Frame(state, true, true);
}
void ShapesOnly(benchmark::State &state) {
  Frame(state, true, false);
}
void TextsOnly(benchmark::State &state) {
  Frame(state, false, true);
}
BENCHMARK(DrawEventFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(ShapesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(TextsOnly)->Unit(benchmark::kMillisecond);

}  // namespace

// Text needs a Gui application for its fonts; the offscreen platform needs no display.
int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
