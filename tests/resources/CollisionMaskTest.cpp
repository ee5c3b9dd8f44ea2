/*
 * Builds small sprites in memory, derives collision masks from them and checks which pixels come
 * out solid. MakeSprite wraps colour lists into images, a CSpriteList holds the sprites by index,
 * and CCollisionMasks::Build turns that list into entries which Entry and MaskPoint then read. The
 * sprites must be in place before Build runs. Tests that care about error messages also create a
 * HeadlessPlatform and read its dialog log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ImageBytes.h"
#include "platform/headless/Headless_Platform.h"
#include "resources/Collision_Main.h"

namespace {

// Each inner vector is one image and needs width * height colours, because MakeImage indexes it
// without a bounds check. An empty outer vector gives a sprite without images.
std::unique_ptr<CSprite> MakeSprite(int width, int height,
                                    std::vector<std::vector<uint32_t>> images, bool precise = true,
                                    bool transparent = true) {
  auto sprite = std::make_unique<CSprite>();
  sprite->Width = width;
  sprite->Height = height;
  sprite->Precise = precise;
  sprite->Transparent = transparent;
  std::vector<std::unique_ptr<Bitmap24>> bitmaps;
  for (const auto &colors : images) bitmaps.push_back(MakeImage(width, height, colors));
  sprite->SetImages(std::move(bitmaps));
  return sprite;
}

// Solid pixels of one mask, top row first, as '#' and '.'.
std::string Picture(const CMask &mask) {
  std::string out;
  for (int y = 0; y < mask.Height; ++y) {
    for (int x = 0; x < mask.Width; ++x) out += mask.At(x, y) ? '#' : '.';
    out += '/';
  }
  return out;
}

TEST(CollisionMasks, OnlyPreciseTransparentSpritesWithImagesGetMasks) {
  HeadlessPlatform platform;
  // The bottom-left pixel is 5, so the two 5s are clear and the two 0s are solid.
  const std::vector<uint32_t> picture = {0, 5, 5, 0};
  CSpriteList sprites;
  sprites.Set(0, "plain", MakeSprite(2, 2, {picture}));
  sprites.Set(1, "not precise", MakeSprite(2, 2, {picture}, false, true));
  sprites.Set(2, "not transparent", MakeSprite(2, 2, {picture}, true, false));
  sprites.Set(3, "no images", MakeSprite(2, 2, {}));
  // Slot 4 stays unset on purpose. It must still get an entry, since the loop below dereferences
  // Entry(4), while index 6 lies past the list and gives null.
  sprites.Set(5, "after an empty slot", MakeSprite(2, 2, {picture}));
  CCollisionMasks masks;
  masks.Build(sprites);

  std::vector<bool> valid;
  for (int s = 0; s < 6; ++s) valid.push_back(masks.Entry(s)->Valid);
  EXPECT_EQ(valid, (std::vector<bool>{true, false, false, false, false, true}));
  EXPECT_EQ(masks.Entry(6), nullptr);
  // Without a mask every point inside the image (and beyond) counts as solid.
  EXPECT_TRUE(masks.MaskPoint(2, 0, 0, 1));
  EXPECT_TRUE(masks.MaskPoint(2, 0, 99, 99));
  // This is the bottom-left pixel itself, which has the transparent colour and so can't be solid.
  EXPECT_FALSE(masks.MaskPoint(0, 0, 0, 1));
  // Sprites that don't qualify for a mask are passed over without a message.
  EXPECT_TRUE(platform.Dialogs.Log.empty());
}

TEST(CollisionMasks, PixelsDifferingFromBottomLeftInAnyByteAreSolid) {
  const uint32_t clear = 0x405060;
  CSpriteList sprites;
  sprites.Set(0, "s",
              MakeSprite(3, 2,
                         {{clear, clear ^ 0x000001, clear ^ 0x000100,  // red, green one off
                           clear, clear ^ 0x010000, 0},                // blue one off
                          {1, 1, 1, 1, 1, 1}}));
  CCollisionMasks masks;
  masks.Build(sprites);
  const CImageMask *entry = masks.Entry(0);
  ASSERT_TRUE(entry->Valid);
  EXPECT_EQ(entry->ImageCount, 2);
  ASSERT_EQ(entry->Masks.size(), 2u);
  // The last colour, 0, differs from the clear one in all three bytes, which makes the bottom
  // right solid too.
  EXPECT_EQ(Picture(entry->Masks[0]), ".##/.##/");
  // Each image takes the transparent colour from its own corner. Measured against the first
  // image's colour, all six pixels here would be solid.
  EXPECT_EQ(Picture(entry->Masks[1]), ".../.../");
}

TEST(CollisionMasks, MaskPointFloorsAndIsFalseOutside) {
  CSpriteList sprites;
  // Solid: "..#/.##/"; rounding instead of flooring would land on solid pixels below.
  sprites.Set(0, "s", MakeSprite(3, 2, {{9, 9, 0, 9, 0, 0}}));
  CCollisionMasks masks;
  masks.Build(sprites);
  EXPECT_TRUE(masks.MaskPoint(0, 0, 3 - 0.5, 0));   // width - 0.5 is column width - 1
  // Rounding would give column 2, row 1, which is solid.
  EXPECT_FALSE(masks.MaskPoint(0, 0, 1.99, 0.99));  // column 1, row 0
  EXPECT_FALSE(masks.MaskPoint(0, 0, 0.99, 1.99));  // column 0, row 1
  EXPECT_TRUE(masks.MaskPoint(0, 0, 1.5, 1.5));
  EXPECT_FALSE(masks.MaskPoint(0, 0, 3, 1));  // x = width
  EXPECT_FALSE(masks.MaskPoint(0, 0, -0.1, 1));
  EXPECT_FALSE(masks.MaskPoint(0, 0, 1, 2));  // y = height
  EXPECT_FALSE(masks.MaskPoint(0, 0, 1, -0.1));
  // Comparisons with NaN are false, so a check that only rejects x < 0 or x >= width would let it
  // through to an integer conversion with no defined result.
  EXPECT_FALSE(masks.MaskPoint(0, 0, std::nan(""), 1));
}

TEST(CollisionMasks, NonTwentyFourBitImageLeavesTheSpriteWithoutMask) {
  HeadlessPlatform platform;
  CSpriteList sprites;
  sprites.Set(0, "8-bit second image", MakeSprite(1, 1, {{0}, {0}}));
  sprites.Set(1, "fine", MakeSprite(1, 1, {{0}}));
  // Images keep the depth of the bitmap they came from, as an 8-bit one read from a file.
  Bytes bmp = BmpInfo(1, 1, 8, 0, 0, 1).Repeat(0, 4).Repeat(0, 4);
  CStream stream(bmp.Data);
  std::unique_ptr<Bitmap24> eightBit;
  ASSERT_TRUE(Bitmap24_LoadImage(stream, eightBit));
  std::vector<std::unique_ptr<Bitmap24>> images;
  images.push_back(MakeImage(1, 1, {0}));
  images.push_back(std::move(eightBit));
  // Replaces both 24-bit images in the listed sprite. The good image comes first, so Build has to
  // look beyond image 0 to find the 8-bit one.
  sprites.Get(0)->SetImages(std::move(images));

  CCollisionMasks masks;
  masks.Build(sprites);
  EXPECT_FALSE(masks.Entry(0)->Valid);
  EXPECT_TRUE(masks.MaskPoint(0, 0, 0, 0));
  // One failing sprite doesn't stop Build from making the masks of those after it.
  EXPECT_TRUE(masks.Entry(1)->Valid);
  EXPECT_EQ(platform.Dialogs.Log,
            std::vector<std::string>{"message: Internal error in creating collision masks."});
}

}  // namespace
