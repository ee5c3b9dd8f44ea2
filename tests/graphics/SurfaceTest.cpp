#include <gtest/gtest.h>

#include <cmath>

#include "Pixels.h"

namespace {

struct CopyCase {
  const char *Name;
  SurfaceRect Source;
  int32_t X;
  double Scale;
  bool Clip;
  const char *Expected;
};

// The source "ABCD" copied into a black line of 10 pixels whose clip rectangle keeps
// pixels 2 to 7. Each case runs along the rows and, turned, along the columns.
const CopyCase kCopyCases[] = {
    {"inside", {0, 0, 4, 1}, 3, 1, true, "...ABCD..."},
    {"cut on the left", {0, 0, 4, 1}, 0, 1, true, "..CD......"},
    {"cut on the right", {0, 0, 4, 1}, 6, 1, true, "......AB.."},
    {"half off the left at scale 2", {0, 0, 4, 1}, -2, 2, true, "..CCDD...."},
    {"cut on the left at scale 2", {0, 0, 4, 1}, 0, 2, true, "..BBCCDD.."},
    {"cut on the right at scale 2", {0, 0, 4, 1}, 4, 2, true, "....AABB.."},
    {"part of the source", {1, 0, 3, 1}, 3, 1, true, "...BC....."},
    {"ends on the clip's left edge", {0, 0, 4, 1}, -2, 1, true, ".........."},
    {"starts on the clip's right edge", {0, 0, 4, 1}, 8, 1, true, ".........."},
    {"unclipped", {0, 0, 4, 1}, 0, 1, false, "ABCD......"},
    {"scale 0", {0, 0, 4, 1}, 3, 0, true, ".........."},
    {"negative scale", {0, 0, 4, 1}, 3, -1, true, ".........."},
    {"scale not a number", {0, 0, 4, 1}, 3, std::nan(""), true, ".........."},
    {"source rectangle before the source", {-4, 0, 0, 1}, 3, 1, true, ".........."},
    {"source rectangle partly outside", {2, 0, 6, 1}, 3, 1, true, ".........."},
};

std::string Transposed(const Rows &rows) {
  std::string column;
  for (const std::string &row : rows) column += row;
  return column;
}

TEST(SurfaceCopy, ClipsAndCutsTheSourceInProportion) {
  for (const CopyCase &c : kCopyCases) {
    SCOPED_TRACE(c.Name);
    auto row = LetterSurface({"ABCD"});
    DDSurface line(10, 1);
    line.SetClipRect({2, 0, 8, 1});
    EXPECT_TRUE(line.Copy(c.X, 0, c.Source, *row, c.Clip, c.Scale, 1));
    EXPECT_EQ(Letters(line)[0], c.Expected);

    auto column = LetterSurface({"A", "B", "C", "D"});
    DDSurface tall(1, 10);
    tall.SetClipRect({0, 2, 1, 8});
    SurfaceRect down{c.Source.Top, c.Source.Left, c.Source.Bottom, c.Source.Right};
    EXPECT_TRUE(tall.Copy(0, c.X, down, *column, c.Clip, 1, c.Scale));
    EXPECT_EQ(Transposed(Letters(tall)), c.Expected);
  }
}

// Cutting one pixel at scale 2 moves the source edge by 0.5, which rounds to the even 0:
// the first source pixel still shows.
TEST(SurfaceCopy, CutSourceEdgesRoundHalvesToEven) {
  auto row = LetterSurface({"ABCD"});
  DDSurface line(10, 1);
  line.SetClipRect({2, 0, 8, 1});
  line.CopyAll(1, 0, *row, true, 2, 1);
  EXPECT_EQ(ColorAt(line, 2, 0), LetterColor('A'));
  EXPECT_EQ(ColorAt(line, 7, 0), LetterColor('D'));
  EXPECT_EQ(ColorAt(line, 1, 0), 0u);
  EXPECT_EQ(ColorAt(line, 8, 0), 0u);
}

TEST(SurfaceCopy, KeyColourIsLeftOutOfCopiesFromATransparentSource) {
  auto keyed = LetterSurface({"AKBK"}, true);
  auto opaque = LetterSurface({"AKBK"});
  DDSurface line(8, 1);
  line.Fill(LetterColor('W'));
  line.CopyAll(0, 0, *keyed, true, 1, 1);
  line.CopyAll(4, 0, *opaque, true, 1, 1);
  EXPECT_EQ(Letters(line)[0], "AWBWAKBK");

  // The key colour drawn later, after the surface has been a source, is transparent too.
  QPainter *canvas = keyed->OpenCanvas();
  canvas->fillRect(0, 0, 1, 1, QColor(255, 0, 255));
  canvas->fillRect(1, 0, 1, 1, QColor(0, 0, 255));
  keyed->CloseCanvas();
  line.Fill(LetterColor('W'));
  line.CopyAll(0, 0, *keyed, true, 2, 1);
  EXPECT_EQ(Letters(line)[0], "WWCCBBWW");
}

TEST(SurfaceFill, FillsEverythingWithTheColourValue) {
  DDSurface surface(3, 2);
  surface.SetClipRect({1, 0, 2, 1});
  EXPECT_TRUE(surface.Fill(0x0000FF));  // red in the low byte
  EXPECT_EQ(surface.Image().pixel(0, 1), 0xFFFF0000u);
  EXPECT_EQ(Letters(surface), (Rows{"AAA", "AAA"}));
}

TEST(SurfaceCanvas, DrawsOnlyInsideTheClipRectangle) {
  DDSurface surface(4, 3);
  surface.SetClipRect({1, 1, 3, 9});
  surface.OpenCanvas()->fillRect(0, 0, 4, 3, QColor(255, 255, 255));
  surface.CloseCanvas();
  EXPECT_EQ(Letters(surface), (Rows{"....", ".WW.", ".WW."}));
}

// Destination blue 200 under source red 255, green 101: each channel
// round((1 - a / 256) * under + a / 256 * over), halves to even, with a = alpha * 256 rounded.
TEST(SurfaceTranslucentCopy, MixesWithRoundedWeights) {
  struct Case {
    double Alpha;
    uint32_t Expected;
  };
  const uint32_t under = 200u << 16, over = 255 | 101 << 8;
  const Case cases[] = {
      {0.5, 128 | 50 << 8 | 100 << 16},   // 127.5 and 50.5 go to even
      {0.998, 254 | 101 << 8 | 1 << 16},  // a = 255
      {0.999, over},                      // a = 255.744 rounds to 256
      {1, over},
      {0, under},
      {-2, under},
      {3, over},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Alpha);
    DDSurface source(1, 1), target(1, 1);
    source.Fill(over);
    target.Fill(under);
    EXPECT_TRUE(target.CopyTranslucent(0, 0, c.Alpha, {0, 0, 1, 1}, source, 1, 1));
    EXPECT_EQ(ColorAt(target, 0, 0), c.Expected);
  }

  auto base = LetterImage({"."}), overlay = LetterImage({"."});
  base->Row(0)[0] = 200, overlay->Row(0)[2] = 255, overlay->Row(0)[1] = 101;
  DDSurface source(1, 1), target(1, 1);
  source.Fill(over);
  target.Fill(under);
  target.CopyTranslucent(0, 0, 0.5, {0, 0, 1, 1}, source, 1, 1);
  EXPECT_EQ(ColorAt(target, 0, 0),
            Bitmap24_Blend(base.get(), overlay.get(), 128, false)->ColorAt(0, 0));
}

// From a transparent source the left-out colour is whatever lands in the scaled picture's
// bottom-left corner, here B, not the surface's key K; the clip rectangle ends at column 4.
TEST(SurfaceTranslucentCopy, LeavesOutTheBottomLeftColourAndKeepsToTheClip) {
  auto source = LetterSurface({"AK", "BA"}, true);
  DDSurface target(6, 5);
  target.Fill(LetterColor('W'));
  target.SetClipRect({0, 0, 4, 5});
  target.CopyTranslucent(1, 1, 1, {0, 0, 2, 2}, *source, 2, 2);
  EXPECT_EQ(Letters(target), (Rows{"WWWWWW", "WAAKWW", "WAAKWW", "WWWAWW", "WWWAWW"}));
}

TEST(SurfaceSize, SurfacesTooLargeOrEmptyStayEmptyAndDoNothing) {
  struct Case {
    int32_t Width, Height;
    bool Empty;
  };
  const Case cases[] = {{16384, 1, false}, {16385, 1, true}, {1, 16385, true}, {16384, 16384, true},
                        {0, 5, true},      {5, 0, true},     {-3, 4, true}};
  auto picture = LetterSurface({"AB"});
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
    DDSurface surface(c.Width, c.Height, true, 0);
    EXPECT_EQ(surface.Empty(), c.Empty);
    if (!c.Empty) continue;
    EXPECT_FALSE(surface.Fill(0xFFFFFF));
    EXPECT_EQ(surface.OpenCanvas(), nullptr);
    EXPECT_FALSE(surface.CloseCanvas());
    EXPECT_TRUE(surface.CopyAll(0, 0, *picture, true, 1, 1));
    EXPECT_TRUE(surface.CopyTranslucent(0, 0, 0.5, {0, 0, 2, 1}, *picture, 1, 1));
    EXPECT_TRUE(surface.Restore());
    EXPECT_TRUE(surface.Image().isNull());
    EXPECT_TRUE(picture->CopyAll(0, 0, surface, false, 1, 1));
    EXPECT_TRUE(picture->CopyTranslucent(0, 0, 0.5, {0, 0, 1, 1}, surface, 1, 1));
    EXPECT_EQ(Letters(*picture)[0], "AB");
  }
}

}  // namespace
