/*
 * Builds sprites and backgrounds in memory, turns them into cached image strips with
 * BuildImageCaches and compares what the drawing functions leave on a small surface. Pictures and
 * results are mostly written as rows of letters, one letter a pixel, with W or '.' as the target's
 * fill. A test first adds its resources, then builds the caches, then sets a target and draws;
 * resources changed later need another build. The later tests follow a strip's life: kept in
 * memory or in a file, built on use, discarded, restored and freed.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <functional>

#include "Game_Data.h"
#include "Pixels.h"
#include "Runner_Register.h"
#include "graphics/Graphics_Sprites.h"
#include "script/Function_Registry.h"

namespace {

// Colours have red in the low byte, while the pixels are stored blue, green, red, so the high byte
// goes first. The loop takes the pixels as one unbroken sequence, which holds only while rows have
// no padding between them.
std::unique_ptr<Bitmap24> SolidImage(int width, int height, uint32_t color) {
  auto image = Bitmap24_Create(width, height);
  for (size_t i = 0; i < image->Pixels.size(); i += 3) {
    image->Pixels[i] = uint8_t(color >> 16);
    image->Pixels[i + 1] = uint8_t(color >> 8);
    image->Pixels[i + 2] = uint8_t(color);
  }
  return image;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const QString &name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// A failed ASSERT_TRUE leaves this function only; the calling test goes on, already marked as
// failed.
void WriteFile(const QString &name, const std::string &bytes) {
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.data(), qint64(bytes.size()));
}

class ImageCache : public ::testing::Test {
 protected:
  // The caches are reached through free functions and do not belong to the fixture, so without
  // this they would carry over into the next test.
  void TearDown() override { FreeImageCaches(); }

  // Width and height are taken from the first image unless given, so the list may be empty only
  // when both are passed. The returned reference lets a test change the sprite before the caches
  // are built.
  CSprite &AddSprite(int index, std::vector<std::unique_ptr<Bitmap24>> images, bool transparent,
                     int width = -1, int height = -1) {
    auto sprite = std::make_unique<CSprite>();
    sprite->Width = width >= 0 ? width : images[0]->Width;
    sprite->Height = height >= 0 ? height : images[0]->Height;
    sprite->ImageCount = int32_t(images.size());
    sprite->Transparent = transparent;
    // The images are moved away here, so their size and number have to be read before this line.
    sprite->SetImages(std::move(images));
    // Taken before the pointer moves into the list. The sprite itself stays at the same address.
    CSprite &added = *sprite;
    game.Sprites.Set(index, "sprite", std::move(sprite));
    return added;
  }
  CSprite &AddSprite(int index, const std::vector<Rows> &images, bool transparent = false) {
    std::vector<std::unique_ptr<Bitmap24>> bitmaps;
    for (const Rows &rows : images) bitmaps.push_back(LetterImage(rows));
    return AddSprite(index, std::move(bitmaps), transparent);
  }
  CBackground &AddBackground(int index, std::unique_ptr<Bitmap24> picture) {
    auto background = std::make_unique<CBackground>();
    background->Width = picture->Width;
    background->Height = picture->Height;
    background->SetPicture(std::move(picture));
    CBackground &added = *background;
    game.Backgrounds.Set(index, "background", std::move(background));
    return added;
  }

  // Makes a fresh filled surface and draws to it from now on. The offset is the room position
  // shown at the surface's top left: with offsetX 98, room x 100 falls on pixel 2. The surface is
  // returned so that a clip rectangle can be set.
  DDSurface &Target(int width, int height, char fill = 'W', int offsetX = 0, int offsetY = 0) {
    target = std::make_unique<DDSurface>(width, height);
    target->Fill(LetterColor(fill));
    SetDrawingTarget(target.get(), offsetX, offsetY);
    return *target;
  }

  CGameData game;
  // SetDrawingTarget gets a bare pointer, so the fixture keeps the surface alive while a test
  // draws.
  std::unique_ptr<DDSurface> target;
};

// Image j of a sprite with `count` images is a solid colour of its own.
uint32_t ImageColor(int j) {
  // Image 0 is 0x102030 and image 6, the highest used here, 0x70E150, so the colours differ and
  // fit into 24 bits.
  return 0x102030u * uint32_t(j + 1);
}

TEST_F(ImageCache, StripPutsPerRowImagesSideBySide) {
  struct Case {
    int Count, Width, PerRow, StripWidth, StripHeight, Image, CellX, CellY;
  };
  // Seven images of width 100 stand six to a row, 600 pixels wide. Image 6 starts the second row,
  // at x 0 and y 2, and two rows of height 2 make the strip 4 high. Two images of width 320 still
  // share a row of 640, while one of 700 gets a row to itself.
  const Case cases[] = {
      {7, 100, 6, 600, 4, 6, 0, 2}, {7, 100, 6, 600, 4, 5, 500, 0}, {3, 700, 1, 700, 6, 2, 0, 4},
      {1, 10, 1, 10, 2, 0, 0, 0},   {3, 320, 2, 640, 4, 2, 0, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.Count << " images " << c.Width << " wide, image " << c.Image);
    std::vector<std::unique_ptr<Bitmap24>> images;
    for (int j = 0; j < c.Count; ++j) images.push_back(SolidImage(c.Width, 2, ImageColor(j)));
    AddSprite(0, std::move(images), false);
    BuildImageCaches(game);
    const RSprite *entry = SpriteImageCache(0);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->Surface, nullptr);
    EXPECT_EQ(entry->PerRow, c.PerRow);
    EXPECT_EQ(entry->Surface->Width(), c.StripWidth);
    EXPECT_EQ(entry->Surface->Height(), c.StripHeight);
    EXPECT_EQ(ColorAt(*entry->Surface, c.CellX, c.CellY), ImageColor(c.Image));
    // The opposite corner of the cell, to catch an image that is shifted or overlapped by its
    // neighbour.
    EXPECT_EQ(ColorAt(*entry->Surface, c.CellX + c.Width - 1, c.CellY + 1), ImageColor(c.Image));
    Target(1, 1);
    DrawSpriteImage(0, c.Image, 0, 0, 1, 1);
    EXPECT_EQ(ColorAt(*target, 0, 0), ImageColor(c.Image));
  }
}

// The strip is filled with image 0's bottom-left colour K; each image leaves out its own
// bottom-left colour (D in image 1), and whatever shows K is then transparent.
TEST_F(ImageCache, BottomLeftColoursAreTransparent) {
  struct Case {
    bool Transparent;
    int Subimage;
    Rows Expected;
  };
  // Image 1 has the rows KBC and DBD. Its two D pixels are left out and show the fill K, and its
  // own K equals the fill, so with transparency all three let the target's W through. Without
  // transparency the image appears as it is.
  const Case cases[] = {
      {true, 0, {"ABA", "WAW"}},
      {true, 1, {"WBC", "WBW"}},
      {false, 1, {"KBC", "DBD"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Transparent << " " << c.Subimage);
    AddSprite(0, {{"ABA", "KAK"}, {"KBC", "DBD"}}, c.Transparent);
    BuildImageCaches(game);
    Target(3, 2);
    DrawSpriteImage(0, c.Subimage, 0, 0, 1, 1);
    EXPECT_EQ(Letters(*target), c.Expected);
  }
}

// Where the 2 x 2 sprite with origin (1, 1) lands: left, top, right, bottom of what shows.
TEST_F(ImageCache, OriginScaledAndDrawingOffsetPlaceTheSprite) {
  struct Case {
    int X, Y;
    double Scale;
    int OffsetX, OffsetY;
    int Left, Top, Right, Bottom;
  };
  // The left edge is the position minus the scaled origin minus the offset. In the second case
  // that is 3 - 1 - 1 = 1 across and 3 - 1 - 2 = 0 down. At scale 2.5 it is 4 - 2 = 2, and the
  // width of 2 * 2.5 = 5 puts the right edge at 7.
  const Case cases[] = {
      {3, 3, 1, 0, 0, 2, 2, 4, 4},
      {3, 3, 1, 1, 2, 1, 0, 3, 2},
      {4, 4, 2, 0, 0, 2, 2, 6, 6},
      {4, 4, 2.5, 0, 0, 2, 2, 7, 7},  // the origin scales to 2.5, which rounds to 2
  };
  AddSprite(0, {{"AB", "CD"}});
  game.Sprites.Get(0)->XOrigin = game.Sprites.Get(0)->YOrigin = 1;
  BuildImageCaches(game);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.X << ", " << c.Y << " scale " << c.Scale);
    Target(10, 10, 'W', c.OffsetX, c.OffsetY);
    DrawSpriteImage(0, 0, c.X, c.Y, c.Scale, c.Scale);
    Rows rows = Letters(*target);
    // The bounds start inside out, so a sprite that draws nothing gives 10, 10, 0, 0 and cannot
    // match a case. Right and bottom are one past the last pixel.
    int left = 10, top = 10, right = 0, bottom = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x)
        if (rows[size_t(y)][size_t(x)] != 'W') {
          left = std::min(left, x), top = std::min(top, y);
          right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
        }
    EXPECT_EQ((std::vector<int>{left, top, right, bottom}),
              (std::vector<int>{c.Left, c.Top, c.Right, c.Bottom}));
  }
}

TEST_F(ImageCache, ScaledAndStretchedImages) {
  struct Case {
    const char *Name;
    // The calls draw to whatever target is set when they run, so each one is run only after Target
    // has made a new surface.
    std::function<void()> Draw;
    Rows Expected;
  };
  // Enlarging repeats whole pixels without mixing colours. A scale or width of 0 draws nothing,
  // and a negative scale does not mirror the image but draws nothing either.
  const Case cases[] = {
      {"sprite at scale 2",
       [] { DrawSpriteImage(0, 0, 1, 0, 2, 2); },
       {"WAABBW", "WAABBW", "WCCDDW", "WCCDDW"}},
      {"sprite at scale 0",
       [] { DrawSpriteImage(0, 0, 1, 0, 0, 1); },
       {"WWWWWW", "WWWWWW", "WWWWWW", "WWWWWW"}},
      {"sprite at scale -1",
       [] { DrawSpriteImage(0, 0, 3, 3, -1, -1); },
       {"WWWWWW", "WWWWWW", "WWWWWW", "WWWWWW"}},
      {"sprite stretched to 4 x 2",
       [] { DrawSpriteStretched(0, 0, 1, 1, 4, 2); },
       {"WWWWWW", "WAABBW", "WCCDDW", "WWWWWW"}},
      {"sprite stretched to width 0",
       [] { DrawSpriteStretched(0, 0, 1, 1, 0, 2); },
       {"WWWWWW", "WWWWWW", "WWWWWW", "WWWWWW"}},
      {"background",
       [] { DrawBackground(0, 2, 1, 1, 1); },
       {"WWWWWW", "WWABWW", "WWCDWW", "WWWWWW"}},
      {"background stretched to 6 x 4",
       [] { DrawBackgroundStretched(0, 0, 0, 6, 4); },
       {"AAABBB", "AAABBB", "CCCDDD", "CCCDDD"}},
  };
  AddSprite(0, {{"AB", "CD"}});
  AddBackground(0, LetterImage({"AB", "CD"}));
  BuildImageCaches(game);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Target(6, 4);
    c.Draw();
    EXPECT_EQ(Letters(*target), c.Expected);
  }
}

TEST_F(ImageCache, SubimagesCountRoundTheImagesWithTheSignOfTheNumber) {
  struct Case {
    int Sprite, Subimage;
    char Expected;
  };
  // This is the remainder as C++ computes it, with the sign of the number divided. 9 % 4 is 1,
  // which gives B; -4 % 4 is 0, which gives A; -5 % 4 is -1, which is no image, so the target
  // stays W. INT32_MIN divides evenly by 4 and gives A.
  const Case cases[] = {
      {0, 0, 'A'},  {0, 3, 'D'},  {0, 4, 'A'},         {0, 9, 'B'},  {0, -1, 'W'},
      {0, -4, 'A'}, {0, -5, 'W'}, {0, INT32_MIN, 'A'}, {1, -1, 'W'}, {1, 3, 'B'},
  };
  AddSprite(0, {{"A"}, {"B"}, {"C"}, {"D"}});
  // With one image a row, a subimage of -1 would lie above the strip instead of to its left, so
  // both directions are covered.
  AddSprite(1, {{std::string(700, 'A')}, {std::string(700, 'B')}});  // one image a row
  BuildImageCaches(game);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "sprite " << c.Sprite << " subimage " << c.Subimage);
    Target(1, 1);
    DrawSpriteImage(c.Sprite, c.Subimage, 0, 0, 1, 1);
    EXPECT_EQ(ColorLetter(ColorAt(*target, 0, 0)), c.Expected);
  }
}

// A view whose port starts at pixel 2 of the line and shows room x 100; the sprite's
// right half (C and D) is inside it.
TEST_F(ImageCache, SpriteHalfOffTheViewShowsTheVisibleHalf) {
  AddSprite(0, {{"ABCD"}});
  BuildImageCaches(game);
  // At scale 2 the sprite covers room x 96 to 103, which is pixels -2 to 5. A falls off the
  // surface, B lands on pixels 0 and 1 and is cut by the clip rectangle, and C and D fill pixels 2
  // to 5.
  Target(10, 1, 'W', 98, 0).SetClipRect({2, 0, 8, 1});
  DrawSpriteImage(0, 0, 96, 0, 2, 1);
  EXPECT_EQ(Letters(*target)[0], "WWCCDDWWWW");
}

TEST_F(ImageCache, TranslucentSpriteMixesAndLeavesOutItsKey) {
  AddSprite(0, {{"AB", "KA"}}, true);
  game.Sprites.Get(0)->XOrigin = game.Sprites.Get(0)->YOrigin = 1;
  BuildImageCaches(game);
  Target(4, 3, '.', 1, 0);
  // The top left pixel lands at x = 3 - 1 - 1 = 1 and y = 2 - 1 = 1, since the origin is (1, 1)
  // and the view offset 1.
  DrawSpriteImageTranslucent(0, 0, 3, 2, 1, 1, 0.5);
  // Half of 255 is 127.5, which rounds up to 128.
  EXPECT_EQ(ColorAt(*target, 1, 1), 128u);  // red 255 over black
  EXPECT_EQ(ColorAt(*target, 2, 1), 128u << 8);
  // The bottom left pixel has the key colour and must leave the black target untouched, not darken
  // or tint it.
  EXPECT_EQ(ColorAt(*target, 1, 2), 0u);
  EXPECT_EQ(ColorAt(*target, 2, 2), 128u);
  Target(4, 3, '.', 1, 0);
  DrawSpriteImageTranslucent(0, 0, 3, 2, 1, 1, 1);
  EXPECT_EQ(Letters(*target), (Rows{"....", ".AB.", "..A."}));
}

// The picture, a line of 32 pixels, shows in each pixel the number of its column plus 1.
// The target shows room positions -50 to 199. Each case runs along the rows with
// horizontal tiling and, turned, down the columns with vertical tiling.
TEST_F(ImageCache, TilesStartFromThePositionRemainder) {
  // Lies outside the positions -50 to 199 that the target can show, so it cannot be mistaken for a
  // drawn one.
  constexpr int kNone = INT_MIN;
  struct Case {
    int Position, AreaStart, AreaEnd;
    bool Tiled;
    int First, Last;  // the first and last room position drawn
  };
  // 37 % 32 is 5, and one tile back from there is -27, where the first tile starts. Tiles follow
  // at 5, 37 and so on; the last to start before 150 is at 133 and ends at 164, as tiles are not
  // cut at the area's end. For -37 the remainder is -5, so the last tile starts at 123 and ends at
  // 154.
  const Case cases[] = {
      {37, 0, 150, true, -27, 164},
      {37, 5, 150, true, -27, 164},
      {37, 6, 150, true, 5, 164},
      {37, 100, 150, true, 69, 164},
      {37, 69, 150, true, 37, 164},  // the tile at 37 ends just at the area's start
      {37, 70, 150, true, 69, 164},
      {-37, 0, 150, true, -5, 154},
      {-37, 100, 150, true, 91, 154},
      {64, -40, 150, true, 0, 159},  // a remainder of 0 is not moved back
      {37, 0, 150, false, 37, 68},
      {-500, 0, 150, false, kNone, kNone},
      {37, 0, 37, false, kNone, kNone},  // starts at the area's end
      {37, 0, 38, false, 37, 68},
  };
  auto line = Bitmap24_Create(32, 1);
  // Only the red byte is set, and the value is at least 1, so a drawn pixel can be told from the
  // black target.
  for (int x = 0; x < 32; ++x) line->Row(0)[3 * x + 2] = uint8_t(x + 1);
  auto column = Bitmap24_Create(1, 32);
  for (int y = 0; y < 32; ++y) column->Row(y)[2] = uint8_t(y + 1);
  AddBackground(0, std::move(line));
  AddBackground(1, std::move(column));
  BuildImageCaches(game);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.Position << ", area " << c.AreaStart << " to "
                                    << c.AreaEnd << (c.Tiled ? " tiled" : ""));
    for (bool down : {false, true}) {
      if (down) {
        Target(1, 250, '.', 0, -50);
        // The same case turned by a quarter: the column picture, the offset and the area all swap
        // x and y.
        DrawBackgroundTiled(1, 0, c.Position, 1, 1, false, c.Tiled, {0, c.AreaStart, 1, c.AreaEnd});
      } else {
        Target(250, 1, '.', -50, 0);
        DrawBackgroundTiled(0, c.Position, 0, 1, 1, c.Tiled, false, {c.AreaStart, 0, c.AreaEnd, 1});
      }
      int first = kNone, last = kNone;
      for (int i = 0; i < 250; ++i) {
        uint32_t color = down ? ColorAt(*target, 0, i) : ColorAt(*target, i, 0);
        if (color == 0) continue;
        if (first == kNone) {
          first = i - 50;
          // Value 1 is the picture's first pixel, so the first tile has to be drawn from its own
          // start.
          EXPECT_EQ(color, 1u) << "the first tile is cut";
        }
        last = i - 50;
      }
      EXPECT_EQ(first, c.First) << (down ? "down" : "along");
      EXPECT_EQ(last, c.Last) << (down ? "down" : "along");
    }
  }
}

// Tiles over a whole large room, seen through a view: the view's clip rectangle on the
// screen shows exactly the tiles that fall there.
TEST_F(ImageCache, TilesShowThroughAViewOfALargeArea) {
  // Each of the 16 pixels gets a value of its own, from 17 to 68, so a shift in either direction
  // shows up and none looks like the black target.
  auto picture = Bitmap24_Create(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture->Row(y)[3 * x + 2] = uint8_t(x + 1 + 16 * (y + 1));
  AddBackground(0, std::move(picture));
  BuildImageCaches(game);
  Target(20, 20, '.', 1000, 2000).SetClipRect({5, 5, 15, 15});
  // The area holds about 25000 tiles each way, some 625 million in all, far too many to draw one
  // by one; those outside the clip rectangle have to be passed over.
  DrawBackgroundTiled(0, 3, -6, 1, 1, true, true, {0, 0, 100000, 100000});
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
      // The tiles start at x = -1 and y = -2.
      uint32_t expected = inside ? uint32_t((x + 1001) % 4 + 1 + 16 * ((y + 2002) % 4 + 1)) : 0;
      // ASSERT_EQ stops at the first wrong pixel, where EXPECT_EQ could report hundreds.
      ASSERT_EQ(ColorAt(*target, x, y), expected) << x << ", " << y;
    }
}

TEST_F(ImageCache, LoadOnUseStripsLiveInFilesUntilDrawn) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString taken = folder.filePath("a0");
  // A file of this name is there before the caches are built. The strip must get another name, and
  // freeing the caches must delete the strip's file but not this one.
  WriteFile(taken, "keep");
  SetImageFolder(folder.path().toStdString());
  AddSprite(0, {{"AB"}}).LoadOnUse = true;
  AddSprite(1, {{"CD"}});
  AddBackground(0, LetterImage({"DC"})).LoadOnUse = true;
  BuildImageCaches(game);

  // These entries stay in place through discarding and restoring, so the pointers are used up to
  // FreeImageCaches. The file name is copied because it is needed after that.
  const RSprite *onUse = SpriteImageCache(0), *inMemory = SpriteImageCache(1);
  const RSprite *background = BackgroundImageCache(0);
  ASSERT_FALSE(onUse->FileName.empty());
  std::string file = onUse->FileName;
  EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
  EXPECT_NE(QString::fromStdString(file), taken);
  EXPECT_EQ(ReadFile(taken), "keep");
  EXPECT_FALSE(onUse->Built);
  EXPECT_EQ(onUse->Strip, nullptr);
  EXPECT_TRUE(inMemory->Built);
  EXPECT_TRUE(inMemory->FileName.empty());

  Target(2, 1);
  // Drawing is enough to bring the strip in from its file; no restore call is needed first.
  DrawSpriteImage(0, 0, 0, 0, 1, 1);
  EXPECT_EQ(Letters(*target)[0], "AB");
  EXPECT_TRUE(onUse->Built);

  DiscardLoadOnUseImages();
  EXPECT_FALSE(onUse->Built);
  EXPECT_EQ(onUse->Surface, nullptr);
  // An ordinary sprite is not touched when the load-on-use images are discarded.
  EXPECT_TRUE(inMemory->Built);
  RestoreSprite(0);
  EXPECT_TRUE(onUse->Built);
  RestoreBackground(0);
  EXPECT_TRUE(background->Built);
  DrawBackground(0, 0, 0, 1, 1);
  EXPECT_EQ(Letters(*target)[0], "DC");

  // Discarded by its own index, an ordinary sprite does lose its strip, and the next draw builds
  // it again.
  DiscardSprite(1);
  EXPECT_FALSE(inMemory->Built);
  DrawSpriteImage(1, 0, 0, 0, 1, 1);
  EXPECT_EQ(Letters(*target)[0], "CD");

  FreeImageCaches();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
  EXPECT_EQ(ReadFile(taken), "keep");
}

TEST_F(ImageCache, MissingOrDamagedStripFilesDrawNothing) {
  QTemporaryDir folder;
  // The file is gone, holds something else, or breaks off after 30 bytes.
  const std::function<void(const QString &)> damages[] = {
      [](const QString &name) { QFile::remove(name); },
      [](const QString &name) { WriteFile(name, "not a picture at all"); },
      [](const QString &name) { WriteFile(name, ReadFile(name).substr(0, 30)); },
  };
  AddSprite(0, {{"AB"}}).LoadOnUse = true;
  for (const auto &damage : damages) {
    SetImageFolder(folder.path().toStdString());
    BuildImageCaches(game);
    // The damage has to come after the build, which writes the file, and before the first draw,
    // which reads it.
    damage(QString::fromStdString(SpriteImageCache(0)->FileName));
    Target(2, 1);
    DrawSpriteImage(0, 0, 0, 0, 1, 1);
    EXPECT_EQ(Letters(*target)[0], "WW");
    // A failed read leaves the entry unbuilt, and the target keeps its fill.
    EXPECT_FALSE(SpriteImageCache(0)->Built);
    FreeImageCaches();
  }
}

TEST_F(ImageCache, LoadOnUseStripsStayInMemoryWithoutAFolder) {
  AddSprite(0, {{"AB"}}).LoadOnUse = true;
  BuildImageCaches(game);
  EXPECT_TRUE(SpriteImageCache(0)->FileName.empty());
  // With no file to read back, the discarded strip must still be recoverable from memory, as the
  // draw below shows.
  DiscardLoadOnUseImages();
  EXPECT_FALSE(SpriteImageCache(0)->Built);
  Target(2, 1);
  DrawSpriteImage(0, 0, 0, 0, 1, 1);
  EXPECT_EQ(Letters(*target)[0], "AB");
}

TEST_F(ImageCache, ImagesTooLargeOrEmptyDrawNothing) {
  std::vector<std::unique_ptr<Bitmap24>> wide, tall;
  wide.push_back(SolidImage(20000, 1, 0x0000FF));
  // One row more than 16384, while the sprite before it is too wide instead of too tall.
  tall.push_back(SolidImage(1, 16385, 0x0000FF));
  AddSprite(0, std::move(wide), false);
  AddSprite(1, std::move(tall), false);
  // The size is changed after the images are set, so there are pixels but the sprite has no area.
  AddSprite(2, {{"A"}}).Width = 0;
  AddSprite(3, {{"A"}}).ImageCount = 0;
  AddSprite(4, {{"A"}}, true).ReleaseImages();  // no pixels: only the fill, which is the key
  AddBackground(0, SolidImage(20000, 1, 0x0000FF));
  AddBackground(1, LetterImage({"A"})).Height = 0;
  BuildImageCaches(game);
  // Too large a sprite still counts as existing and merely has no surface, whereas a width or
  // image count of 0 makes the entry not exist.
  EXPECT_TRUE(SpriteImageCache(0)->Exists);
  EXPECT_EQ(SpriteImageCache(0)->Surface, nullptr);
  EXPECT_TRUE(SpriteImageCache(1)->Exists);
  EXPECT_FALSE(SpriteImageCache(2)->Exists);
  EXPECT_FALSE(SpriteImageCache(3)->Exists);

  Target(4, 4);
  // -1 and 99 name no sprite at all and must be passed over in the same way.
  for (int sprite : {0, 1, 2, 3, 4, -1, 99}) {
    DrawSpriteImage(sprite, 0, 0, 0, 1, 1);
    DrawSpriteImageTranslucent(sprite, 0, 0, 0, 1, 1, 0.5);
    DrawSpriteStretched(sprite, 0, 0, 0, 4, 4);
  }
  for (int background : {0, 1, -1, 99}) {
    DrawBackground(background, 0, 0, 1, 1);
    DrawBackgroundTiled(background, 0, 0, 1, 1, true, true, {0, 0, 4, 4});
  }
  EXPECT_EQ(Letters(*target), (Rows(4, "WWWW")));

  // Sprite 5 could be drawn, so what keeps it from showing is the missing target. The old surface
  // is still held by the fixture and is checked again for stray pixels.
  AddSprite(5, {{"A"}});
  BuildImageCaches(game);
  SetDrawingTarget(nullptr, 0, 0);
  DrawSpriteImage(5, 0, 0, 0, 1, 1);
  DrawBackgroundTiled(0, 0, 0, 1, 1, true, true, {0, 0, 4, 4});
  EXPECT_EQ(Letters(*target), (Rows(4, "WWWW")));
}

TEST_F(ImageCache, ScriptFunctionsDiscardAndRestore) {
  // LookUpFunction finds the functions by name, so they have to be registered first.
  RegisterBuiltIns();
  AddSprite(0, {{"A"}}).LoadOnUse = true;
  AddSprite(1, {{"B"}});
  AddBackground(0, LetterImage({"C"}));
  BuildImageCaches(game);
  // Calls a function as a script would, with no instances and with indices passed as real numbers.
  auto call = [](const char *name, std::vector<RValue> arguments) {
    RValue result;
    EXPECT_TRUE(CallFunction(LookUpFunction(name), nullptr, nullptr, arguments.data(),
                             int(arguments.size()), result))
        << name;
  };
  call("sprite_discard", {RValue(1.0)});
  EXPECT_FALSE(SpriteImageCache(1)->Built);
  call("sprite_restore", {RValue(1.0)});
  EXPECT_TRUE(SpriteImageCache(1)->Built);
  call("background_discard", {RValue(0.0)});
  EXPECT_FALSE(BackgroundImageCache(0)->Built);
  call("background_restore", {RValue(0.0)});
  EXPECT_TRUE(BackgroundImageCache(0)->Built);
  // Sprite 0 is still built here, so the change after discard_all comes from that call. Sprite 1,
  // which is not load-on-use, keeps its strip.
  EXPECT_TRUE(SpriteImageCache(0)->Built);
  call("discard_all", {});
  EXPECT_FALSE(SpriteImageCache(0)->Built);
  EXPECT_TRUE(SpriteImageCache(1)->Built);
}

}  // namespace
