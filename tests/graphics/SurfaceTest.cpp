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

// Unscaled copies give the picture QPainter gives when it draws the keyed source itself,
// clipped to the clip rectangle, onto the same destination: every edge, negative positions,
// each of three subimages of a strip, key pixels inside the images, rows without a key pixel
// and rows of nothing but key, an opaque source, and a fragmented one.
struct UnscaledCase {
  const char *Name;
  int32_t X, Y;
  SurfaceRect Source;
  SurfaceRect Clip;
};

const Rows kStrip = {
    "KKKKKKKKKKKKKKK",  // nothing but key
    "KAAKKKBKBKCCCCC",  // runs of each image touch the cell edges
    "AKAKABBBBBKCKCK",  // one-pixel runs and holes
    "AAAAABBBBBCCCCC",  // no key at all
    "KKAKKKKBKKKKCKK",
};
const SurfaceRect kWhole{0, 0, 12, 9};
const UnscaledCase kUnscaledCases[] = {
    {"inside, first image", 3, 2, {0, 0, 5, 5}, kWhole},
    {"inside, middle image", 3, 2, {5, 0, 10, 5}, kWhole},
    {"inside, last image", 3, 2, {10, 0, 15, 5}, kWhole},
    {"whole strip", -1, 1, {0, 0, 15, 5}, kWhole},
    {"over the left edge", -2, 2, {5, 0, 10, 5}, kWhole},
    {"over the right edge", 9, 2, {5, 0, 10, 5}, kWhole},
    {"over the top edge", 3, -3, {5, 0, 10, 5}, kWhole},
    {"over the bottom edge", 3, 7, {5, 0, 10, 5}, kWhole},
    {"over the top-left corner", -4, -4, {10, 0, 15, 5}, kWhole},
    {"over the bottom-right corner", 10, 8, {0, 0, 5, 5}, kWhole},
    {"far negative", -7, -6, {0, 0, 15, 5}, kWhole},
    {"just outside on the left", -5, 2, {0, 0, 5, 5}, kWhole},
    {"just outside below", 3, 9, {0, 0, 5, 5}, kWhole},
    {"part of an image", 4, 4, {6, 1, 9, 4}, kWhole},
    {"clip rectangle cuts every side", 2, 1, {0, 0, 15, 5}, {4, 2, 9, 5}},
    {"clip rectangle beyond the surface", -3, -1, {0, 0, 15, 5}, {-5, -5, 30, 30}},
    {"empty clip rectangle", 3, 2, {0, 0, 5, 5}, {6, 6, 6, 6}},
};

// A destination with a different colour in every pixel, so that a pixel written where it
// should not be, or left where it should be written, shows.
std::unique_ptr<DDSurface> PatternSurface() {
  auto surface = std::make_unique<DDSurface>(12, 9);
  QPainter *canvas = surface->OpenCanvas();
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) canvas->fillRect(x, y, 1, 1, QColor(20 * x, 25 * y, 90));
  surface->CloseCanvas();
  return surface;
}

// The letters as QPainter draws them: key pixels at alpha 0 when keyed.
QImage ReferenceSource(const Rows &rows, bool keyed) {
  QImage image = ImageToQImage(*LetterImage(rows)).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (keyed && SwapRedBlue(image.pixel(x, y)) == LetterColor('K')) image.setPixel(x, y, 0);
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage ReferenceCopy(DDSurface &before, const UnscaledCase &c, const QImage &source) {
  QImage expected = before.Image().copy();
  QPainter painter(&expected);
  painter.setClipRect(QRect(c.Clip.Left, c.Clip.Top, c.Clip.Right - c.Clip.Left,
                            c.Clip.Bottom - c.Clip.Top));
  painter.drawImage(QPoint(c.X, c.Y), source,
                    QRect(c.Source.Left, c.Source.Top, c.Source.Right - c.Source.Left,
                          c.Source.Bottom - c.Source.Top));
  return expected;
}

void ExpectSamePixels(const QImage &got, const QImage &expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x)
      ASSERT_EQ(got.pixel(x, y) | 0xFF000000u, expected.pixel(x, y) | 0xFF000000u)
          << "at " << x << ", " << y;
}

TEST(SurfaceCopy, UnscaledCopiesGiveQPaintersPicture) {
  Rows fragmented;
  for (int y = 0; y < 5; ++y) fragmented.push_back(y % 2 ? "AKAKAKAKAKAKAKA" : "KAKAKAKAKAKAKAK");
  struct SourceKind {
    const char *Name;
    const Rows &Letters;
    bool Transparent;
  } kinds[] = {{"keyed", kStrip, true}, {"opaque", kStrip, false}, {"fragmented", fragmented, true}};
  for (const SourceKind &kind : kinds) {
    auto source = LetterSurface(kind.Letters, kind.Transparent);
    QImage reference = ReferenceSource(kind.Letters, kind.Transparent);
    for (const UnscaledCase &c : kUnscaledCases) {
      SCOPED_TRACE(std::string(kind.Name) + ": " + c.Name);
      auto target = PatternSurface();
      QImage expected = ReferenceCopy(*target, c, reference);
      target->SetClipRect(c.Clip);
      EXPECT_TRUE(target->Copy(c.X, c.Y, c.Source, *source, true, 1, 1));
      ExpectSamePixels(target->Image(), expected);
    }
  }
}

// A source drawn on after a copy is copied with its new pixels, key colour included.
TEST(SurfaceCopy, UnscaledCopiesFollowChangesOfTheSource) {
  auto source = LetterSurface(kStrip, true);
  auto target = PatternSurface();
  target->CopyAll(0, 0, *source, true, 1, 1);
  QPainter *canvas = source->OpenCanvas();
  canvas->fillRect(0, 0, 2, 2, QColor(0, 0, 255));    // 'C' over key
  canvas->fillRect(5, 3, 3, 1, QColor(255, 0, 255));  // key over 'B'
  source->CloseCanvas();
  Rows changed = kStrip;
  changed[0].replace(0, 2, "CC");
  changed[1].replace(0, 2, "CC");
  changed[3].replace(5, 3, "KKK");
  auto expected = PatternSurface();
  expected->CopyAll(0, 0, *LetterSurface(kStrip, true), true, 1, 1);
  QImage after = ReferenceCopy(*expected, {"", 0, 0, {0, 0, 15, 5}, kWhole},
                               ReferenceSource(changed, true));
  target->CopyAll(0, 0, *source, true, 1, 1);
  ExpectSamePixels(target->Image(), after);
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
