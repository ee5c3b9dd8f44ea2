// The graphics functions and the drawing actions on a small back buffer: what they draw,
// where, and what they leave in the drawing state.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>

#include "RuntimeWorld.h"
#include "graphics/Graphics_GDI.h"
#include "graphics/Graphics_Main.h"
#include "graphics/Graphics_Sprites.h"
#include "resources/Support_Bmp.h"
#include "resources/Support_Color.h"
#include "runtime/Run_Draw.h"
#include "runtime/Run_State.h"

namespace {

// Colours are written with blue in the highest of the three bytes and red in the lowest, the order
// the scripts' make_color packs, not the order of a QImage pixel.
constexpr uint32_t Red = 0x0000FF, Blue = 0xFF0000, White = 0xFFFFFF, Black = 0;

// Gives each test a room, one painting instance and a back buffer of 40 by 30 pixels, small enough
// to compare whole. Scripts and events draw into the buffer, and the tests read it back through
// Pixel and Pixels.
class Graphics : public RuntimeWorld {
 protected:
  void SetUp() override {
    // The base fixture comes first because the object, the room and the instance below are put
    // into the world it prepares.
    RuntimeWorld::SetUp();
    AddObject(0, "obj_painter");
    MakeRoom();
    // A failed assertion in SetUp keeps the test body from running, so no test reads a back buffer
    // that was not made.
    ASSERT_TRUE(SetUpDisplay(false, false, false, true, 40, 30));
    // Pen and brush differ so that a probe can tell an outline, blue, from a filled inside, red.
    DrawingState().PenColor = int32_t(Blue);
    DrawingState().BrushColor = int32_t(Red);
    painter = Add(0, 10, 5);
  }
  void TearDown() override {
    // The image caches are given up while the world of the base fixture still stands, the reverse
    // of the order of setting up.
    FreeImageCaches();
    RuntimeWorld::TearDown();
  }

  // The painter is passed for both instances, so a script reads and writes its variables, and the
  // value of a return statement comes back to the test.
  RValue Run(const std::string &code) { return CCode::Compile(code)->Run(painter, painter); }
  uint32_t Pixel(int x, int y) {
    // QImage gives alpha, red, green, blue from the top byte down. Swapping red and blue gives the
    // scripts' order, and the mask drops alpha, so opaque red compares equal to 0x0000FF.
    return SwapRedBlue(DisplayState().BackBuffer->Image().pixel(x, y)) & 0xFFFFFF;
  }
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> all;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) all.push_back(Pixel(x, y));
    return all;
  }
  // A sprite of 1-by-2 images whose top pixel has the colour of the list; the bottom one
  // is the transparent colour.
  void AddColumnSprite(int index, const std::vector<uint32_t> &colors) {
    auto sprite = std::make_unique<CSprite>();
    sprite->Width = 1;
    sprite->Height = 2;
    sprite->ImageCount = int(colors.size());
    std::vector<std::unique_ptr<Bitmap24>> images;
    for (uint32_t color : colors) {
      auto image = Bitmap24_Create(1, 2);
      uint8_t *p = image->Row(0);
      // The bytes of a pixel are stored blue, green, red: the colour 0x000010 puts 0x10 into p[2].
      // Only row 0 is written; row 1 stays as it was created.
      p[0] = uint8_t(color >> 16), p[1] = uint8_t(color >> 8), p[2] = uint8_t(color);
      images.push_back(std::move(image));
    }
    sprite->SetImages(std::move(images));
    game.Sprites.Set(index, "spr" + std::to_string(index), std::move(sprite));
  }

  // Set anew for every test, standing at (10, 5); the tests set its image variables directly
  // before drawing.
  CInstance *painter = nullptr;
};

// The back buffer of a new size starts black: a transition into it starts from the picture
// shown before, where it was, and a frame shown without one lets that picture go.
TEST_F(Graphics, TransitionIntoAnotherScreenSizeStartsFromTheOldPicture) {
  DisplayStateRecord &display = DisplayState();
  FillBackBuffer(true, int32_t(Red));
  // Presenting makes the red picture the one shown, which the change of size below must not lose.
  Present();
  SetScreenSize(20, 10);
  HoldShownPicture();  // as the new room's first drawing does before a transition
  ASSERT_EQ(display.Held.size(), QSize(40, 30));
  // The point (39, 29) lies outside the new 20 by 10 buffer, so only the old picture can supply
  // it.
  EXPECT_EQ(SwapRedBlue(display.Held.pixel(39, 29)) & 0xFFFFFF, Red);
  Present();
  EXPECT_TRUE(display.Held.isNull());
  // Without a change of size the back buffer is what the window shows.
  FillBackBuffer(true, int32_t(White));
  HoldShownPicture();
  ASSERT_EQ(display.Held.size(), QSize(20, 10));
  // The white was filled in but not presented, so finding it here shows that the picture was taken
  // from the back buffer.
  EXPECT_EQ(SwapRedBlue(display.Held.pixel(0, 0)) & 0xFFFFFF, White);
}

TEST_F(Graphics, MakeColorPacksRoundedComponentsWithoutClamping) {
  // Components are rounded half to even and added with weights 1, 256 and 65536: 255 + 128 * 256 =
  // 33023. In the third case 0.5 becomes 0 while 1.5 and 2.5 both become 2. A red of 300 is not
  // cut to 255 but spills into the green byte.
  const std::pair<const char *, double> cases[] = {
      {"make_color(255, 128, 0)", 33023},
      {"make_color(300, 0, 0)", 300},
      {"make_color(0.5, 1.5, 2.5)", 2 * 256 + 2 * 65536},
      {"make_color(0, 0, 255)", 0xFF0000}};
  for (const auto &[code, value] : cases)
    EXPECT_EQ(Run(std::string("return ") + code).Real, value) << code;
}

// A script and the pixels it must leave, each probe being x, y and colour.
struct DrawCase {
  const char *Code;
  std::vector<std::tuple<int, int, uint32_t>> Probes;
};

TEST_F(Graphics, DrawingFunctionsRoundTheirCoordinates) {
  // Right and bottom edges of shapes and the end point of a line are left out, so most cases probe
  // the last pixel inside or the first one outside. The line to 3.5 ends at 4 and its last pixel
  // is 3. The arc, chord and pie run from the right to the top, so only the upper right quarter is
  // touched. The last argument of draw_button rounds to 0 or 1 and swaps the light and dark edges.
  const DrawCase cases[] = {
      // The box (8, 8, 12, 12): 8.5 and 12.5 both round to even.
      {"draw_circle(10.5, 10.5, 2)", {{8, 10, Blue}, {11, 10, Blue}, {12, 10, Black}}},
      {"draw_rectangle(1.4, 1.6, 5, 6)", {{1, 2, Blue}, {1, 1, Black}, {2, 3, Red}, {5, 2, Black}}},
      {"draw_line(0, 0, 3.5, 0)", {{3, 0, Blue}, {4, 0, Black}}},
      {"draw_pixel(2.5, 3.5)", {{2, 4, Red}, {3, 3, Black}}},
      {"draw_triangle(0, 0, 20, 0, 0, 20)", {{0, 0, Blue}, {19, 0, Blue}, {4, 4, Red}}},
      {"draw_roundrect(0, 0, 21, 21)", {{10, 0, Blue}, {0, 0, Black}, {10, 10, Red}}},
      {"draw_ellipse(0, 0, 21, 11)", {{0, 5, Blue}, {10, 5, Red}}},
      {"draw_arc(0, 0, 21, 21, 30, 10, 10, -10)", {{20, 10, Blue}, {0, 10, Black}}},
      {"draw_chord(0, 0, 21, 21, 30, 10, 10, -10)", {{16, 4, Red}, {10, 10, Black}}},
      {"draw_pie(0, 0, 21, 21, 30, 10, 10, -10)", {{10, 10, Blue}, {15, 6, Red}}},
      {"draw_button(0, 0, 10, 10, 0.4)", {{0, 0, White}, {9, 10, 0x808080}}},
      {"draw_button(0, 0, 10, 10, 0.6)", {{0, 0, 0x808080}, {9, 10, White}}},
      {"draw_rectangle(0, 0, 10, 10); brush_color = make_color(0, 255, 0); draw_fill(5, 5)",
       {{5, 5, 0x00FF00}, {0, 0, Blue}, {12, 12, Black}}},
  };
  for (const DrawCase &c : cases) {
    SCOPED_TRACE(c.Code);
    FillBackBuffer(true, 0);
    // A script can change the brush for good, as the draw_fill case does, so every case starts
    // again from red.
    DrawingState().BrushColor = int32_t(Red);
    Run(c.Code);
    for (const auto &[x, y, color] : c.Probes) EXPECT_EQ(Pixel(x, y), color) << x << "," << y;
  }
}

TEST_F(Graphics, DrawingGoesThroughTheViewRegionsOffset) {
  // The region shows the room from (100, 200) in a port at (10, 10) that is 20 wide and 10 high.
  // Room point (101, 202) lands on (10 + 1, 10 + 2) = (11, 12), while (99, 200) would land on x =
  // 9, left of the port, and is cut off.
  DefineViewRegion(0, 10, 10, 20, 10, 100, 200);
  SelectViewRegion(0);
  Run("draw_pixel(101, 202); draw_pixel(99, 200)");
  SelectViewRegion(-1);
  EXPECT_EQ(Pixel(11, 12), Red);
  EXPECT_EQ(Pixel(9, 10), Black);  // outside the port
}

TEST_F(Graphics, DrawTextWritesNumbersAsTheStringFunctionDoes) {
  // Whole numbers are written without decimals, others with two. Each number is drawn, then its
  // expected text, and the two pictures must agree in every pixel.
  const std::pair<const char *, const char *> cases[] = {
      {"3", "\"3\""}, {"2.5", "\"2.50\""}, {"-1", "\"-1\""}, {"\"text\"", "\"text\""}};
  DrawingState().FontColor = int32_t(White);
  for (const auto &[value, text] : cases) {
    SCOPED_TRACE(value);
    FillBackBuffer(true, 0);
    Run(std::string("draw_text(1, 1, ") + value + ")");
    std::vector<uint32_t> drawn = Pixels();
    FillBackBuffer(true, 0);
    Run(std::string("draw_text(1, 1, ") + text + ")");
    EXPECT_EQ(drawn, Pixels());
    // Two blank pictures would be equal as well, so this makes sure that something was drawn.
    EXPECT_NE(drawn, std::vector<uint32_t>(drawn.size(), 0));
  }
}

TEST_F(Graphics, StringSizesFollowTheFontVariables) {
  // Measured before the font size changes, as the basis for the comparisons below.
  double width = Run("return string_width(\"Hello\")").Real;
  double height = Run("return string_height(\"Hello\")").Real;
  EXPECT_EQ(width, TextWidth("Hello"));
  EXPECT_EQ(height, TextHeight("Hello"));
  // The size set by a script stays in the drawing state, so the height in the next line is
  // measured at size 20 too. The bound is loose because the exact size of the letters depends on
  // the font.
  EXPECT_GT(Run("font_size = 20; return string_width(\"Hello\")").Real, width * 3 / 2);
  EXPECT_GT(Run("return string_height(\"Hello\")").Real, height * 3 / 2);
}

TEST_F(Graphics, DrawSpriteWithANegativeImageTakesTheRoundedImageIndex) {
  AddColumnSprite(0, {0x000010, 0x000020, 0x000030, 0x000040});
  // The sprite must be in the game before the caches are built, as drawing takes its pictures from
  // them.
  BuildImageCaches(game);
  // The index 2.6 rounds to 3, the fourth image, where cutting off the fraction would give the
  // third. The second call names image 1 itself and must ignore image_index.
  painter->image_index = 2.6;
  Run("draw_sprite(0, -1, 3, 4); draw_sprite(0, 1, 5, 4)");
  EXPECT_EQ(Pixel(3, 4), 0x000040u);
  EXPECT_EQ(Pixel(5, 4), 0x000020u);
}

TEST_F(Graphics, ScreenSaveWritesTheBackBufferAsABitmap) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string whole = dir.filePath("whole.bmp").toStdString();
  const std::string part = dir.filePath("part.bmp").toStdString();
  const std::string missing = dir.filePath("no/such/folder.bmp").toStdString();
  // Two opposite corners show a flipped or shifted bitmap, and (5, 6) lies inside the part saved
  // next.
  Run("draw_pixel(0, 0); draw_pixel(39, 29); draw_pixel(5, 6)");
  // The part is given by its left, top, right and bottom edges, the last two left out: 4 to 8 by 5
  // to 7 is 4 wide and 2 high.
  Run("screen_save(\"" + whole + "\"); screen_save_part(\"" + part + "\", 4, 5, 8, 7)");
  // Saving into a folder that does not exist must let the script end normally and leave no file.
  Run("screen_save(\"" + missing + "\")");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));

  auto read = [](const std::string &name) {
    QFile file(QString::fromStdString(name));
    // A fatal assertion cannot be used in a lambda that returns a value, so the callers check the
    // bitmap they get instead.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    CStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return Bmp_Read(stream);
  };
  auto all = read(whole);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->Width, 40);
  EXPECT_EQ(all->Height, 30);
  // The fatal check stops at the first wrong pixel instead of reporting up to 1200 of them.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(all->ColorAt(x, y), Pixel(x, y)) << x << "," << y;
  auto cut = read(part);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->Width, 4);
  EXPECT_EQ(cut->Height, 2);
  // The pixel drawn at (5, 6) moves to (5 - 4, 6 - 5) = (1, 1) in the part.
  EXPECT_EQ(cut->ColorAt(1, 1), Red);
  EXPECT_EQ(cut->ColorAt(0, 0), Black);
  // Nothing of the temporary file is left beside the bitmaps.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// An action of the draw event by its number, with its arguments as the texts a game holds, and the
// pixels it must leave.
struct ActionCase {
  const char *Name;
  int Number;
  std::vector<std::string> Arguments;
  bool Relative;
  std::vector<std::tuple<int, int, uint32_t>> Probes;
};

// The painter stands at (10, 5).
TEST_F(Graphics, DrawingActionsTakeRelativeCoordinates) {
  // Relative adds the painter's position to every corner: (1, 2, 5, 6) becomes (11, 7, 15, 11).
  // The relative line runs from (10, 5) to (14, 5) and leaves out its end.
  const ActionCase cases[] = {
      {"rectangle", 44, {"1", "2", "5", "6"}, false, {{1, 2, Blue}, {2, 3, Red}, {11, 7, Black}}},
      {"relative rectangle",
       44,
       {"1", "2", "5", "6"},
       true,
       {{11, 7, Blue}, {12, 8, Red}, {1, 2, Black}}},
      {"relative ellipse", 45, {"0", "0", "21", "11"}, true, {{10, 10, Blue}, {20, 10, Red}}},
      {"relative line",
       46,
       {"0", "0", "4", "0"},
       true,
       {{10, 5, Blue}, {13, 5, Blue}, {14, 5, Black}}},
      {"line", 46, {"0", "0", "4", "0"}, false, {{0, 0, Blue}, {10, 5, Black}}},
  };
  for (const ActionCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Actions gather in the event, so without this the shapes of earlier cases would be drawn
    // again.
    game.Objects.Get(0)->GetEvent(ev_draw, 0)->Actions.clear();
    AddAction(0, ev_draw, 0, c.Number, c.Arguments).Relative = c.Relative;
    FillBackBuffer(true, 0);
    PerformEvent(painter, painter, ev_draw, 0);
    for (const auto &[x, y, color] : c.Probes) EXPECT_EQ(Pixel(x, y), color) << x << "," << y;
  }
}

TEST_F(Graphics, DrawingActionsSetColoursAndTheFont) {
  AddAction(0, ev_draw, 0, 47, {"make_color(0, 255, 0)"});
  AddAction(0, ev_draw, 0, 48, {"255"});
  // The arguments are name, size, colour and four style flags, of which the first gives bold and
  // the third underline. The size 14.5 rounds to the even 14.
  AddAction(0, ev_draw, 0, 38, {"Courier New", "14.5", "65535", "1", "0", "1", "0"});
  PerformEvent(painter, painter, ev_draw, 0);
  const DrawingStateRecord &state = DrawingState();
  EXPECT_EQ(state.BrushColor, 0x00FF00);
  EXPECT_EQ(state.PenColor, 255);
  EXPECT_EQ(state.FontName, "Courier New");
  EXPECT_EQ(state.FontSize, 14);
  EXPECT_EQ(state.FontColor, 65535);
  EXPECT_EQ(state.FontStyle, FontBold | FontUnderline);
}

TEST_F(Graphics, TextAndSpriteActionsDrawAtTheInstance) {
  AddColumnSprite(0, {0x000010, 0x000020, 0x000030});
  BuildImageCaches(game);
  DrawingState().FontColor = int32_t(White);
  painter->image_index = 1;
  // With image_single at -1 and the action's image at -1, the image comes from image_index, here
  // 1.
  painter->image_single = -1;
  // The offset (2, 3) from the painter at (10, 5) puts the top pixel at (12, 8).
  AddAction(0, ev_draw, 0, 36, {"0", "2", "3", "-1"}).Relative = true;
  AddAction(0, ev_draw, 0, 37, {"'A'+'B'", "0", "10"}).Relative = true;
  PerformEvent(painter, painter, ev_draw, 0);
  EXPECT_EQ(Pixel(12, 8), 0x000020u);
  // From 0 up image_single takes precedence: image 2 is drawn although image_index is still 1.
  painter->image_single = 2;
  PerformEvent(painter, painter, ev_draw, 0);
  EXPECT_EQ(Pixel(12, 8), 0x000030u);

  std::vector<uint32_t> drawn = Pixels();
  FillBackBuffer(true, 0);
  // The same picture built by direct calls; the text expression must have given AB at (10 + 0, 5 +
  // 10).
  DrawSpriteImage(0, 2, 12, 8, 1, 1);
  DrawText(10, 15, "AB");
  EXPECT_EQ(Pixels(), drawn);
}

// A 4-by-4 background drawn by action 54 in a room 20 by 12 on a back buffer 40 by 30:
// clipped to the room, tiled over it when asked, placed relative to the instance at (10, 5).
TEST_F(Graphics, TheBackgroundActionDrawsInsideTheRoom) {
  auto background = std::make_unique<CBackground>();
  background->Width = background->Height = 4;
  auto picture = Bitmap24_Create(4, 4);
  // Red is the third byte of each pixel, hence the start at 2 and the step of 3.
  for (size_t i = 2; i < picture->Pixels.size(); i += 3) picture->Pixels[i] = 255;  // red
  background->SetPicture(std::move(picture));
  game.Backgrounds.Set(0, "bg", std::move(background));
  BuildImageCaches(game);
  // The room is smaller than the back buffer, so pixels past its edge exist and can be seen to
  // stay black.
  room->Width = 20;
  room->Height = 12;
  struct Case {
    const char *Name;
    std::vector<std::string> Arguments;
    bool Relative;
    std::vector<std::tuple<int, int, uint32_t>> Probes;
  };
  // At x = 18 the picture would reach 21 but is cut after 19. The offset (-2, -1) puts it at (8,
  // 4) to (11, 7). Tiling from (1, 1) also runs backwards, so a tile starting at (-3, -3) covers
  // the corner (0, 0).
  const Case cases[] = {
      {"cut at the room's edge",
       {"0", "18", "2", "0"},
       false,
       {{18, 2, Red}, {19, 5, Red}, {20, 2, Black}, {17, 2, Black}, {18, 6, Black}}},
      {"relative",
       {"0", "-2", "-1", "0"},
       true,
       {{8, 4, Red}, {11, 7, Red}, {12, 4, Black}, {8, 8, Black}}},
      {"tiled over the room",
       {"0", "1", "1", "1"},
       false,
       {{0, 0, Red}, {19, 11, Red}, {20, 0, Black}, {0, 12, Black}}},
      {"no such background", {"3", "0", "0", "1"}, false, {{0, 0, Black}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    game.Objects.Get(0)->GetEvent(ev_draw, 0)->Actions.clear();
    AddAction(0, ev_draw, 0, 54, c.Arguments).Relative = c.Relative;
    FillBackBuffer(true, 0);
    PerformEvent(painter, painter, ev_draw, 0);
    for (const auto &[x, y, color] : c.Probes) EXPECT_EQ(Pixel(x, y), color) << x << "," << y;
  }
}

// The window sees every step, and last the frame itself: a player that writes the last
// picture at each step boundary (as vnt play does) writes only whole frames.
TEST_F(Graphics, ATransitionPresentsEachStepAndEndsOnTheFrame) {
  struct Case {
    int32_t Kind, Time, Steps;
    int64_t Presentations, Slept;
  };
  // Kind 1 presents once a step and spreads its time over the steps. Kind 14 presents nothing and
  // does not wait, and kind 0 shows the frame once without waiting.
  const Case cases[] = {
      {1, 100, 4, 4, 100}, {10, 0, 3, 3, 0}, {14, 100, 4, 0, 0}, {0, 100, 4, 1, 0}};
  room->BackgroundColor = int32_t(Blue);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Kind);
    // Red is the picture shown before and blue the new room, so a window left on an early step
    // would not end up blue.
    FillBackBuffer(true, Red);
    Present();
    RunState().TransitionKind = c.Kind;
    RunState().TransitionTime = c.Time;
    RunState().TransitionSteps = c.Steps;
    // Presenting the red picture counted as well, so only the differences across DrawRoom are
    // compared.
    int64_t presentations = platform.Window.Presentations, ticks = platform.Clock.TickCount();
    DrawRoom();
    EXPECT_EQ(platform.Window.Presentations - presentations, c.Presentations);
    EXPECT_EQ(platform.Clock.TickCount() - ticks, c.Slept);
    // With nothing presented the window still holds the red picture, and the checks below do not
    // apply.
    if (c.Presentations == 0) continue;
    EXPECT_EQ(platform.Window.LastFrame, DisplayState().BackBuffer->Image());
    EXPECT_EQ(SwapRedBlue(platform.Window.LastFrame.pixel(0, 0)) & 0xFFFFFF, Blue);
  }
}

// The player's zoom enlarges the window, never past the screen; full screen fits a game that
// does not scale itself when the player asks; the mouse maps through either to the pixel
// under it.
TEST_F(Graphics, ThePlayersZoomAndFitLayOutTheWindowAndMapTheMouse) {
  enum Shown { Window, Full, FullScaledByTheGame };
  using enum FullScreenFit;
  struct Case {
    const char *Name;
    Shown How;
    int32_t Zoom;
    FullScreenFit Fit;
    QRect Target;
    std::vector<std::array<int32_t, 4>> Mouse;  // window x, y; room x, y
  };
  // A window gets at most the factor 25, since 1000 / 40 = 25 and 25 * 30 = 750 fits into 800.
  // Full screen at factor 25 leaves margins of (1024 - 1000) / 2 = 12 and (768 - 750) / 2 = 9. The
  // mouse is rounded down, so x = 11 gives -1, not 0. With the game's own scaling the factor is
  // 25.6 and 13 / 25.6 = 0.51 rounds to 1.
  const Case cases[] = {
      {"largest that fits",
       Window,
       0,
       Off,
       {0, 0, 160, 120},
       {{3, 3, 0, 0}, {4, 4, 1, 1}, {159, 119, 39, 29}}},
      {"chosen", Window, 3, Off, {0, 0, 120, 90}, {{5, 8, 1, 2}}},
      {"beyond the screen", Window, 100, Off, {0, 0, 1000, 750}, {{999, 749, 39, 29}}},
      {"centred as the game asks",
       Full,
       3,
       Off,
       {492, 369, 40, 30},
       {{492, 369, 0, 0}, {491, 369, -1, 0}}},
      {"by a whole factor",
       Full,
       3,
       Integer,
       {12, 9, 1000, 750},
       {{12, 9, 0, 0}, {36, 33, 0, 0}, {37, 34, 1, 1}, {11, 9, -1, 0}}},
      {"stretched", Full, 3, StretchAspect, {0, 0, 1024, 768}, {{25, 25, 0, 0}, {26, 26, 1, 1}}},
      // The game's own scaling wins, and its mouse keeps its rounding to the nearest pixel.
      {"the game's own scaling first",
       FullScaledByTheGame,
       3,
       Integer,
       {0, 0, 1024, 768},
       {{12, 12, 0, 0}, {13, 13, 1, 1}}},
  };
  HeadlessWindow &window = platform.Window;
  // The usable screen limits the window, the desktop is the area of full screen; they differ so
  // that a mix-up of the two shows.
  window.Screen = {QSize(1000, 800), QSize(0, 0)};
  window.Desktop = QSize(1024, 768);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    window.Zoom = c.Zoom;
    window.Fit = c.Fit;
    SetFullScreen(c.How != Window);
    SetScale(c.How == FullScaledByTheGame);
    // The zoom, fit and modes set above take effect here, so it must come before the target is
    // read.
    ApplyPlayerView();
    EXPECT_EQ(window.LastTarget, c.Target);
    if (c.How == Window) {
      EXPECT_EQ(window.Client, c.Target.size());
    }
    for (const auto &[windowX, windowY, roomX, roomY] : c.Mouse) {
      int32_t x = 0, y = 0;
      WindowToRoom(windowX, windowY, x, y);
      EXPECT_EQ(std::make_pair(x, y), std::make_pair(roomX, roomY)) << windowX << "," << windowY;
    }
  }
  // Ctrl+Plus and Ctrl+Minus step within what the screen holds.
  SetFullScreen(false);
  // Zoom, step and result: 1 does not go below 1, and 25 is already the largest factor the screen
  // holds.
  const std::array<int32_t, 3> steps[] = {{3, 1, 4}, {3, -1, 2}, {1, -1, 1}, {25, 1, 25}};
  for (const auto &[zoom, step, stepped] : steps) {
    window.Zoom = zoom;
    ApplyPlayerView();
    EXPECT_EQ(SteppedWindowZoom(step), stepped) << zoom << " " << step;
  }
}

}  // namespace
