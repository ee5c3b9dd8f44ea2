// Drawing primitives on a small surface, pixel by pixel: brush 'A', pen 'C', a black
// background ('.').

#include <gtest/gtest.h>

#include <QFontInfo>
#include <algorithm>
#include <climits>
#include <functional>

#include "Pixels.h"
#include "graphics/Graphics_GDI.h"

namespace {

// Owns the surface that the primitives draw on. The target and DrawingState() outlive a test, so
// both are reset around each one. SetUp asks for size 0, which makes no surface: a test must call
// Fresh or Blank with a real size before Picture or At, which dereference the pointer.
class Primitives : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(0, 0); }
  void TearDown() override {
    // The surface is freed after TearDown, so the target is cleared while it still points at a
    // live one.
    SetPrimitiveTarget(nullptr, 0, 0);
    DrawingState() = DrawingStateRecord();
  }
  // A black surface of the size, drawn onto with room position (ox, oy) at its (0, 0).
  void Fresh(int width, int height, int32_t ox = 0, int32_t oy = 0) {
    DrawingState() = DrawingStateRecord();
    DrawingState().BrushColor = int32_t(LetterColor('A'));
    DrawingState().PenColor = int32_t(LetterColor('C'));
    if (width > 0) Blank(width, height, ox, oy);
  }
  // The same without touching the drawing state.
  void Blank(int width, int height, int32_t ox = 0, int32_t oy = 0) {
    // This frees the previous surface while the target may still name it, so nothing may draw
    // before the next line.
    surface = std::make_unique<DDSurface>(width, height);
    SetPrimitiveTarget(surface.get(), ox, oy);
  }
  Rows Picture() { return Letters(*surface); }
  char At(int x, int y) { return ColorLetter(ColorAt(*surface, x, y)); }

  std::unique_ptr<DDSurface> surface;
};

struct ShapeCase {
  const char *Name;
  int32_t BrushStyle, PenSize;
  std::function<void()> Draw;
  Rows Expected;
};

TEST_F(Primitives, ShapesOutlineWithThePenAndFillWithTheBrush) {
  // Rectangles leave out their right and bottom coordinates: (1, 1, 6, 5) covers columns 1 to 5
  // and rows 1 to 4. Polygon corners and buttons include theirs. The pen is centred on the
  // outline: at width 3 the rectangle (2, 1, 8, 6), outlined on columns 2 to 7 and rows 1 to 5,
  // keeps only (4, 3) and (5, 3) for the brush. A '?' in the button pictures is a shade with no
  // letter.
  const ShapeCase cases[] = {
      {"rectangle",
       1,
       1,
       [] { DrawRectangle(1, 1, 6, 5); },
       {"........", ".CCCCC..", ".CAAAC..", ".CAAAC..", ".CCCCC..", "........"}},
      {"corners in either order",
       1,
       1,
       [] { DrawRectangle(6, 5, 1, 1); },
       {"........", ".CCCCC..", ".CAAAC..", ".CAAAC..", ".CCCCC..", "........"}},
      {"hollow brush",
       0,
       1,
       [] { DrawRectangle(1, 1, 6, 5); },
       {"........", ".CCCCC..", ".C...C..", ".C...C..", ".CCCCC..", "........"}},
      {"pen 3 wide on the outline",
       1,
       3,
       [] { DrawRectangle(2, 1, 8, 6); },
       {".CCCCCCC", ".CCCCCCC", ".CCCCCCC", ".CCCAACC", ".CCCCCCC", ".CCCCCCC"}},
      {"line leaves out its end",
       1,
       1,
       [] { DrawLine(1, 1, 6, 1); },
       {"........", ".CCCCC..", "........", "........", "........", "........"}},
      {"line up and back",
       1,
       1,
       [] { DrawLine(6, 4, 6, 0); },
       {"........", "......C.", "......C.", "......C.", "......C.", "........"}},
      {"diagonal line",
       1,
       1,
       [] { DrawLine(0, 0, 4, 4); },
       {"C.......", ".C......", "..C.....", "...C....", "........", "........"}},
      {"line 3 wide has flat ends",
       1,
       3,
       [] { DrawLine(2, 2, 6, 2); },
       {"........", "..CCCC..", "..CCCC..", "..CCCC..", "........", "........"}},
      {"polygon",
       1,
       1,
       [] {
         DrawPolygon({{1, 1}, {6, 1}, {6, 3}, {4, 3}, {4, 5}, {1, 5}});
       },
       {"........", ".CCCCCC.", ".CAAAAC.", ".CAACCC.", ".CAAC...", ".CCCC..."}},
      {"pixel takes the brush colour",
       1,
       1,
       [] { DrawPixel(3, 2); },
       {"........", "........", "...A....", "........", "........", "........"}},
      {"raised button",
       1,
       1,
       [] { DrawButton(1, 0, 7, 5, false); },
       {".WWWWWW.", ".WWWWWC?", ".WWAAA??", ".WWAAA??", ".W??????", ".???????"}},
      {"pressed button",
       1,
       1,
       [] { DrawButton(1, 0, 7, 5, true); },
       {".??????.", ".?????CW", ".??AAAWW", ".??AAAWW", ".?WWWWWW", ".WWWWWWW"}},
  };
  for (const ShapeCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Fresh resets the drawing state too, so it must come before the style and pen size are set,
    // and no case passes its settings on to the next.
    Fresh(8, 6);
    DrawingState().BrushStyle = c.BrushStyle;
    DrawingState().PenSize = c.PenSize;
    c.Draw();
    EXPECT_EQ(Picture(), c.Expected);
  }
}

struct Probe {
  int X, Y;
  char Letter;
};
struct CurveCase {
  const char *Name;
  std::function<void()> Draw;
  std::vector<Probe> Probes;
};

// A circle in the box (0, 0, 21, 21): centre pixel (10, 10), radius 10. The rays of the
// arcs point right (30, 10) and up (10, -10).
TEST_F(Primitives, CurvedShapesAtKnownPixels) {
  // Arcs run counterclockwise from the first ray to the second, so swapping the rays gives the
  // other three quarters. A ray only sets a direction: (30, 10) lies outside the box, and the arc
  // starts at (20, 10). The chord joins (20, 10) and (10, 0), where x - y = 10: (16, 4) gives 12
  // and is filled, (12, 6) gives 6 and stays black. The pie's outline runs through the centre, so
  // (15, 10) and (10, 5) are pen pixels.
  const CurveCase cases[] = {
      {"circle",
       [] { DrawEllipse(0, 0, 21, 21); },
       {{10, 0, 'C'},
        {0, 10, 'C'},
        {20, 10, 'C'},
        {10, 20, 'C'},
        {10, 10, 'A'},
        {1, 1, '.'},
        {20, 20, '.'},
        {21, 10, '.'}}},
      {"wide ellipse",
       [] { DrawEllipse(0, 0, 21, 11); },
       {{0, 5, 'C'}, {20, 5, 'C'}, {10, 0, 'C'}, {10, 10, 'C'}, {10, 5, 'A'}, {10, 11, '.'}}},
      {"rounded rectangle",
       [] { DrawRoundRect(0, 0, 21, 21); },
       {{10, 0, 'C'}, {0, 10, 'C'}, {20, 10, 'C'}, {10, 10, 'A'}, {0, 0, '.'}, {20, 20, '.'}}},
      {"arc: the quarter from right to up",
       [] { DrawArc(0, 0, 21, 21, 30, 10, 10, -10); },
       {{20, 10, 'C'}, {10, 0, 'C'}, {0, 10, '.'}, {10, 20, '.'}, {15, 6, '.'}, {10, 10, '.'}}},
      {"arc: three quarters from up to right",
       [] { DrawArc(0, 0, 21, 21, 10, -10, 30, 10); },
       {{20, 10, 'C'}, {10, 0, 'C'}, {0, 10, 'C'}, {10, 20, 'C'}, {10, 10, '.'}}},
      {"arc: one ray is the whole ellipse",
       [] { DrawArc(0, 0, 21, 21, 30, 10, 30, 10); },
       {{0, 10, 'C'}, {10, 20, 'C'}, {20, 10, 'C'}, {10, 0, 'C'}}},
      {"chord",
       [] { DrawChord(0, 0, 21, 21, 30, 10, 10, -10); },
       {{20, 10, 'C'}, {10, 0, 'C'}, {16, 4, 'A'}, {10, 10, '.'}, {0, 10, '.'}, {12, 6, '.'}}},
      {"pie",
       [] { DrawPie(0, 0, 21, 21, 30, 10, 10, -10); },
       {{20, 10, 'C'},
        {10, 0, 'C'},
        {10, 10, 'C'},
        {15, 10, 'C'},
        {10, 5, 'C'},
        {15, 6, 'A'},
        {5, 15, '.'},
        {0, 10, '.'}}},
  };
  for (const CurveCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh(22, 22);
    c.Draw();
    for (const Probe &p : c.Probes) EXPECT_EQ(At(p.X, p.Y), p.Letter) << p.X << "," << p.Y;
  }
}

// Inside a hatched rectangle every brush pixel lies on a whole line of brush pixels in one
// of the style's directions, and the background shows between the lines.
TEST_F(Primitives, EachBrushStyleHasItsPattern) {
  // The step from one pixel of a hatch line to the next; y grows downwards, so (1, -1) rises to
  // the right.
  struct Direction {
    int Dx, Dy;
  };
  struct StyleCase {
    int32_t Style;
    std::vector<Direction> Lines;  // none: solid or hollow
    char Fill;
  };
  // A Fill of 0 marks a hatched style, judged by its Lines instead of one expected letter. Styles
  // 4 and 5 cross two directions, and a brush pixel need fit only one of them.
  const StyleCase cases[] = {
      {0, {}, '.'},
      {1, {}, 'A'},
      {2, {{1, -1}}, 0},
      {3, {{1, 1}}, 0},
      {4, {{1, 0}, {0, 1}}, 0},
      {5, {{1, -1}, {1, 1}}, 0},
      {6, {{1, 0}}, 0},
      {7, {{0, 1}}, 0},
  };
  constexpr int Side = 24, First = 1, Last = Side - 2;  // the inside of the outline
  for (const StyleCase &c : cases) {
    SCOPED_TRACE(c.Style);
    Fresh(Side, Side);
    DrawingState().BrushStyle = c.Style;
    DrawRectangle(0, 0, Side, Side);
    int brush = 0, background = 0;
    for (int y = First; y <= Last; ++y)
      for (int x = First; x <= Last; ++x) {
        char letter = At(x, y);
        ASSERT_TRUE(letter == 'A' || letter == '.');
        (letter == 'A' ? brush : background)++;
        if (c.Fill) {
          EXPECT_EQ(letter, c.Fill);
          continue;
        }
        if (letter != 'A') continue;
        // Walks both ways from the pixel. Steps of up to 24 reach across the whole inside, and
        // positions off it are skipped, so a single gap on the line rules the direction out.
        bool onLine = std::any_of(c.Lines.begin(), c.Lines.end(), [&](Direction d) {
          for (int step = -Side; step <= Side; ++step) {
            int px = x + step * d.Dx, py = y + step * d.Dy;
            if (px >= First && px <= Last && py >= First && py <= Last && At(px, py) != 'A')
              return false;
          }
          return true;
        });
        EXPECT_TRUE(onLine) << x << "," << y;
      }
    // With no brush pixels at all the line checks would pass, so the counts demand some, and more
    // background than brush.
    if (!c.Fill) {
      EXPECT_GT(brush, 0);
      EXPECT_GT(background, brush);
    }
  }
}

TEST_F(Primitives, DrawingHonoursTheOffsetAndTheClip) {
  // Room (10, 20) is surface (0, 0), so the rectangle covers the whole surface. The clip is in
  // surface pixels and keeps columns 2 to 5 and rows 1 to 4, which cuts off the entire outline.
  // Room (12, 21) becomes (2, 1), the clip's first pixel.
  Fresh(8, 6, 10, 20);
  surface->SetClipRect({2, 1, 6, 5});
  DrawRectangle(10, 20, 18, 26);
  DrawingState().BrushColor = int32_t(LetterColor('B'));
  DrawPixel(12, 21);
  DrawPixel(11, 21);  // outside the clip
  EXPECT_EQ(Picture(),
            (Rows{"........", "..BAAA..", "..AAAA..", "..AAAA..", "..AAAA..", "........"}));
}

TEST_F(Primitives, NothingIsDrawnWithoutATarget) {
  // The fixture has no surface here either, so there is no picture to compare: the drawing calls
  // just have to return, and both measurements must give 1.
  SetPrimitiveTarget(nullptr, 0, 0);
  DrawRectangle(0, 0, 10, 10);
  DrawFloodFill(0, 0);
  DrawText(0, 0, "x");
  EXPECT_EQ(TextWidth("wide text"), 1);
  EXPECT_EQ(TextHeight("wide text"), 1);
}

struct FillCase {
  const char *Name;
  int32_t X, Y;
  Rows Expected;
};

// Fills from different starts in a picture of black areas parted by 'C' walls; the clip
// leaves out column 7.
TEST_F(Primitives, FloodFillStopsAtOtherColoursAndTheClip) {
  // Areas join only across shared sides: (3, 2) and (4, 3) touch at a corner, so the fill from (0,
  // 2) doesn't reach the lower area. The fill replaces the colour found at its start, so starting
  // on the wall at (4, 1) recolours that wall up to the clip, and (7, 2) stays 'C'.
  const Rows start = {"..C.C...", "CCC.C...", "....CCCC", "CCCC....", "........"};
  const FillCase cases[] = {
      {"a closed pocket", 0, 0, {"AAC.C...", "CCC.C...", "....CCCC", "CCCC....", "........"}},
      {"a winding area", 0, 2, {"..CAC...", "CCCAC...", "AAAACCCC", "CCCC....", "........"}},
      {"an area cut by the clip",
       5,
       4,
       {"..C.C...", "CCC.C...", "....CCCC", "CCCCAAA.", "AAAAAAA."}},
      {"a wall", 4, 1, {"..C.A...", "CCC.A...", "....AAAC", "CCCC....", "........"}},
      {"left of the buffer", -1, 0, start},
      {"below the buffer", 0, 5, start},
      {"outside the clip", 7, 0, start},
  };
  for (const FillCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh(8, 5);
    surface->OpenCanvas()->drawImage(0, 0, ImageToQImage(*LetterImage(start)));
    surface->SetClipRect({0, 0, 7, 5});
    DrawFloodFill(c.X, c.Y);
    EXPECT_EQ(Picture(), c.Expected);
  }
}

TEST_F(Primitives, FloodFillCoversALargeWindingArea) {
  // A comb of walls: one winding path through a large picture, which a fill that recursed
  // per pixel would follow to the bottom of the C stack.
  constexpr int Side = 1200;
  Fresh(Side, Side);
  // Walls stand on the odd columns with a gap at alternate ends, made by the end that DrawLine
  // leaves out or by starting at row 1: x = 1 covers rows 0 to 1198, x = 3 rows 1 to 1199. The
  // path runs down column 0, up column 2 and so on, over 720,000 pixels in all.
  for (int x = 1; x < Side; x += 2) {
    DrawingState().PenColor = int32_t(LetterColor('C'));
    if ((x / 2) % 2)
      DrawLine(x, 1, x, Side);
    else
      DrawLine(x, 0, x, Side - 1);
  }
  DrawFloodFill(0, 0);
  EXPECT_EQ(At(0, Side - 1), 'A');
  EXPECT_EQ(At(Side - 2, 0), 'A');
  EXPECT_EQ(At(Side - 2, Side - 1), 'A');
  EXPECT_EQ(At(1, 5), 'C');
}

TEST_F(Primitives, HatchedFloodFillEnds) {
  Fresh(16, 16);
  // The gaps of a hatch keep the background colour, the very colour the fill looks for, so a fill
  // that knew visited pixels by colour alone could return to them without end.
  DrawingState().BrushStyle = 4;
  DrawFloodFill(3, 3);
  int brush = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) brush += At(x, y) == 'A';
  EXPECT_GT(brush, 0);
  EXPECT_LT(brush, 16 * 16);
}

// Extreme arguments draw what falls inside and never touch the pixels outside the clip.
TEST_F(Primitives, ExtremeArgumentsStayInsideTheClip) {
  const std::string megabyte(1 << 20, 'W');
  // INT32_MIN and INT32_MAX lie further apart than an int32_t can hold, so a width worked out in
  // 32 bits would overflow. Other cases cover empty and reversed boxes, a polygon wholly off the
  // surface, and negative or huge sizes.
  const std::function<void()> calls[] = {
      [] { DrawEllipse(-1000000000, -1000000000, 1000000000, 1000000000); },
      [] { DrawEllipse(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX); },
      [] {
        DrawingState().PenSize = 1000;
        DrawingState().BrushStyle = 5;
        DrawEllipse(-1000000000, -1000000000, 1000000000, 1000000000);
      },
      [] {
        DrawingState().PenSize = 7;
        DrawChord(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, INT32_MIN, INT32_MAX, 0);
      },
      [] { DrawRectangle(5, 5, 5, 5); },
      [] { DrawRectangle(5, 5, 4, 4); },
      [] {
        DrawPolygon({{INT32_MIN, 0}, {INT32_MAX, 3}, {0, INT32_MAX}});
      },
      [] {
        DrawPolygon({{-500, -500}, {-400, -500}, {-450, -400}});
      },
      [] { DrawArc(0, 0, 0, 0, 0, 0, 0, 0); },
      [] { DrawPie(INT32_MIN, 0, INT32_MAX, 10, INT32_MAX, INT32_MIN, 0, 0); },
      [] { DrawLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX); },
      [] {
        DrawingState().PenSize = INT32_MAX;
        DrawLine(0, 0, 10, 10);
      },
      [] {
        DrawingState().PenSize = -5;
        DrawRectangle(0, 0, 10, 10);
      },
      [&] { DrawText(0, 0, megabyte); },
      [&] {
        DrawingState().FontAlign = 2;
        DrawingState().FontAngle = 1e300;
        DrawText(5, 5, megabyte);
      },
      [] {
        DrawingState().FontSize = INT32_MAX;
        DrawText(5, 5, "big");
      },
      [] {
        DrawingState().FontSize = -3;
        DrawText(5, 5, "small");
      },
  };
  int i = 0;
  for (const auto &call : calls) {
    SCOPED_TRACE(i++);
    Fresh(12, 10);
    surface->SetClipRect({2, 2, 10, 8});
    call();
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) {
        // The clip keeps columns 2 to 9 and rows 2 to 7. What a call draws inside it is left open.
        bool outside = x < 2 || x >= 10 || y < 2 || y >= 8;
        ASSERT_TRUE(!outside || At(x, y) == '.') << x << "," << y;
      }
  }
}

// Text in the pinned fonts: white letters, where the ink lands.
class Text : public Primitives {
 protected:
  // Both ends are included. The starting values are inside out, so without ink Left stays above
  // Right.
  struct Ink {
    int Left = INT_MAX, Top = INT_MAX, Right = INT_MIN, Bottom = INT_MIN;
  };
  Ink InkOf(const std::string &text, int32_t x, int32_t y) {
    // Fresh would reset the alignment and angle that a test has set for this call; Blank keeps
    // them.
    Blank(240, 240);
    DrawingState().FontColor = int32_t(LetterColor('W'));
    DrawText(x, y, text);
    return Bounds();
  }
  // Everything but '.' counts as ink, so edge pixels blended to a shade that reads '?' widen the
  // box too.
  Ink Bounds() {
    Ink ink;
    for (int py = 0; py < 240; ++py)
      for (int px = 0; px < 240; ++px)
        if (At(px, py) != '.') {
          ink.Left = std::min(ink.Left, px), ink.Right = std::max(ink.Right, px);
          ink.Top = std::min(ink.Top, py), ink.Bottom = std::max(ink.Bottom, py);
        }
    return ink;
  }
};

TEST_F(Text, TheCommonFontNamesResolveToThePinnedFaces) {
  const std::pair<const char *, const char *> faces[] = {{"Arial", "Liberation Sans"},
                                                         {"Times New Roman", "Liberation Serif"},
                                                         {"Courier New", "Liberation Mono"}};
  for (const auto &[name, face] : faces) {
    SCOPED_TRACE(name);
    EXPECT_EQ(QFontInfo(QFont(name)).family().toStdString(), face);
    // Measuring needs a target: without one every width would be 1 and the comparisons would prove
    // nothing.
    Fresh(4, 4);
    DrawingState().FontName = name;
    int32_t width = TextWidth("Wide text");
    DrawingState().FontName = face;
    EXPECT_EQ(TextWidth("Wide text"), width);
  }
  DrawingState().FontName = "Courier New";
  EXPECT_EQ(TextWidth("iiii"), TextWidth("WWWW"));
}

TEST_F(Text, WidthAndHeightFollowTheFont) {
  Fresh(4, 4);
  const int32_t width = TextWidth("Hello"), height = TextHeight("Hello");
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  EXPECT_EQ(TextWidth(""), 0);
  // Hinted advances may round differently across a join.
  EXPECT_NEAR(TextWidth("HelloHello"), 2 * width, 1);
  DrawingState().FontSize = 20;
  // Both measures must grow by more than half; the limit rounds down, so a width of 25 gives 37.
  EXPECT_GT(TextWidth("Hello"), width * 3 / 2);
  EXPECT_GT(TextHeight("Hello"), height * 3 / 2);
  DrawingState().FontStyle = FontBold;
  EXPECT_NE(TextWidth("Hello"), width);
}

TEST_F(Text, AlignmentShiftsByTheWidth) {
  const std::string text = "Alignment";
  Ink left = InkOf(text, 100, 50);
  // Measured after InkOf, which sets the target that TextWidth depends on.
  const int32_t width = TextWidth(text);
  ASSERT_LT(left.Left, left.Right);
  EXPECT_GE(left.Left, 100);
  EXPECT_LE(left.Right, 100 + width);
  // The given x is the middle of the text for 1 and its right end for 2: a width of 51 shifts the
  // ink by -25 and -51.
  const std::pair<int32_t, int32_t> alignments[] = {{1, -(width / 2)}, {2, -width}};
  for (const auto &[align, shift] : alignments) {
    SCOPED_TRACE(align);
    DrawingState().FontAlign = align;
    Ink ink = InkOf(text, 100, 50);
    EXPECT_EQ(ink.Left, left.Left + shift);
    EXPECT_EQ(ink.Top, left.Top);
  }
}

TEST_F(Text, RotatedTextRunsAlongItsAngle) {
  Ink flat = InkOf("Upward", 100, 100);
  const int32_t width = TextWidth("Upward"), height = TextHeight("Upward");
  struct RotationCase {
    double Angle;
    int32_t Align;
    int Left, Top, Right, Bottom;  // the region the ink must lie in
  };
  // Angles are in degrees, counterclockwise around the given point. At 90 the width runs along y
  // and the height along x: with width 60 and height 15 the first region is x 100 to 115, y 40 to
  // 100.
  const RotationCase cases[] = {
      // Up from (100, 100), the top of the letters towards the left.
      {90, 0, 100, 100 - width, 100 + height, 100},
      // Right-aligned: it starts at (100, 100 + width) and ends at (100, 100).
      {90, 2, 100, 100, 100 + height, 100 + width},
      // Upside down, running to the left.
      {180, 0, 100 - width, 100 - height, 100, 100},
  };
  for (const RotationCase &c : cases) {
    SCOPED_TRACE(c.Angle);
    DrawingState().FontAngle = c.Angle;
    DrawingState().FontAlign = c.Align;
    Ink ink = InkOf("Upward", 100, 100);
    EXPECT_GE(ink.Left, c.Left - 1);
    EXPECT_GE(ink.Top, c.Top - 1);
    EXPECT_LE(ink.Right, c.Right + 1);
    EXPECT_LE(ink.Bottom, c.Bottom + 1);
    // The ink is as long along the angle as the flat text's, give or take a pixel of the
    // turned rasterisation.
    int along = c.Angle == 90 ? ink.Bottom - ink.Top : ink.Right - ink.Left;
    // Ink is compared with ink, since the width from TextWidth can include empty space at the
    // ends.
    EXPECT_NEAR(along, flat.Right - flat.Left, 1);
  }
}

}  // namespace
