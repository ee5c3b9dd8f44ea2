/*
 * Assembles sprite and background records byte by byte and checks what Load makes of them.
 * SpriteHead and BackgroundHead write the fixed fields, and a test appends encoded images to match
 * the announced count. The stream position after Load shows how much was consumed, which matters
 * because records follow one another directly. The failure cases expect Load to return false.
 */
#include <gtest/gtest.h>

#include "ImageBytes.h"
#include "resources/Background_Class.h"
#include "resources/Sprite_Class.h"

namespace {

// A sprite record up to and including its image count.
Bytes SpriteHead(int width, int height, int imageCount) {
  // Fifteen 4-byte integers make 60 bytes. The image count is only written, so the caller must
  // append that many images. The four box values all differ, so a swapped pair shows up in the
  // checks.
  Bytes b;
  b.Int(400).Int(width).Int(height);
  b.Int(2).Int(13).Int(15).Int(1);  // left, right, bottom, top
  b.Int(0).Int(77);                 // transparent, reserved
  b.Int(0).Int(1).Int(1);           // precise, video memory, load on use
  b.Int(16).Int(8).Int(imageCount);
  return b;
}

TEST(Sprite, RecordWithoutImagesIsSixtyBytes) {
  Bytes bytes = SpriteHead(32, 24, 0);
  bytes.Int(12345);  // the next record
  CStream stream(bytes.Data);
  CSprite sprite;
  ASSERT_TRUE(sprite.Load(stream));
  // Reading into the next record would leave the position at 64.
  EXPECT_EQ(stream.Position(), 60u);
  EXPECT_EQ(sprite.Width, 32);
  EXPECT_EQ(sprite.Height, 24);
  EXPECT_EQ(sprite.BBoxLeft, 2);
  EXPECT_EQ(sprite.BBoxTop, 1);
  EXPECT_EQ(sprite.BBoxRight, 13);
  EXPECT_EQ(sprite.BBoxBottom, 15);
  EXPECT_FALSE(sprite.Transparent);
  EXPECT_EQ(sprite.Reserved, 77);
  EXPECT_FALSE(sprite.Precise);
  EXPECT_TRUE(sprite.VideoMemory);
  EXPECT_TRUE(sprite.LoadOnUse);
  EXPECT_EQ(sprite.XOrigin, 16);
  EXPECT_EQ(sprite.YOrigin, 8);
  EXPECT_EQ(sprite.ImageCount, 0);
  EXPECT_EQ(sprite.GetImage(0), nullptr);
}

TEST(Sprite, ImagesAreHeldUntilReleased) {
  Bytes bytes = SpriteHead(2, 1, 2).Append(SolidRow(2, 0x0000FF)).Append(SolidRow(2, 0xFF0000));
  CStream stream(bytes.Data);
  CSprite sprite;
  ASSERT_TRUE(sprite.Load(stream));
  // Each SolidRow takes 20 bytes, so the record ends at 60 + 2 * 20 = 100.
  EXPECT_EQ(stream.Position(), bytes.Size());
  ASSERT_EQ(sprite.ImageCount, 2);
  auto second = sprite.GetImage(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Colors(*second), (std::vector<uint32_t>{0xFF0000, 0xFF0000}));
  EXPECT_EQ(sprite.GetImage(2), nullptr);
  EXPECT_EQ(sprite.GetImage(-1), nullptr);

  CStream saved;
  sprite.Save(saved);
  CSprite again;
  // Load reads from the current position, so the stream has to go back to the start of the saved
  // record.
  saved.Seek(0);
  ASSERT_TRUE(again.Load(saved));
  EXPECT_EQ(again.GetImage(0)->Pixels, sprite.GetImage(0)->Pixels);

  sprite.ReleaseImages();
  // The count survives the release, so it doesn't tell whether images are still held. A null from
  // GetImage does.
  EXPECT_EQ(sprite.ImageCount, 2);
  EXPECT_EQ(sprite.GetImage(0), nullptr);
  EXPECT_EQ(second->Width, 2);  // handed-out images are the caller's
}

TEST(Sprite, RecordFailsOnBadVersionOrImage) {
  struct Case {
    const char *Name;
    Bytes Record;
  };
  Bytes oldVersion = SpriteHead(2, 1, 0);
  // 400 is 0x0190, stored low byte first, so changing the first byte to 0x8F gives 0x018F. With no
  // images announced, the version is the only thing wrong.
  oldVersion.Data[0] = 0x8F;  // 399
  std::vector<Case> cases = {
      {"version 399", oldVersion},
      {"no image where one is due", SpriteHead(2, 1, 1).Int(-1)},
      {"image of another size", SpriteHead(2, 1, 1).Append(SolidRow(3, 0))},
      {"unreadable second image",
       SpriteHead(2, 1, 2).Append(SolidRow(2, 0)).Append(BmpInfo(1, 1, 2).Repeat(0, 20))},
  };
  // A fresh stream and sprite for each record keep one failed load from affecting the next.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    CStream stream(c.Record.Data);
    CSprite sprite;
    EXPECT_FALSE(sprite.Load(stream));
  }
}

// Seven 4-byte integers, 28 bytes, the last of them telling whether a picture follows.
Bytes BackgroundHead(bool hasPicture) {
  Bytes b;
  b.Int(400).Int(3).Int(1).Int(1).Int(0).Int(1).Int(hasPicture ? 1 : 0);
  return b;
}

TEST(Background, RecordWithoutPictureIsTwentyEightBytes) {
  Bytes bytes = BackgroundHead(false).Int(12345);
  CStream stream(bytes.Data);
  CBackground background;
  ASSERT_TRUE(background.Load(stream));
  EXPECT_EQ(stream.Position(), 28u);
  EXPECT_EQ(background.Width, 3);
  EXPECT_EQ(background.Height, 1);
  EXPECT_TRUE(background.Transparent);
  EXPECT_FALSE(background.VideoMemory);
  EXPECT_TRUE(background.LoadOnUse);
  EXPECT_EQ(background.GetImage(), nullptr);
}

TEST(Background, PictureIsHeldUntilReleased) {
  Bytes bytes = BackgroundHead(true).Append(SolidRow(3, 0x00FF00));
  CStream stream(bytes.Data);
  CBackground background;
  ASSERT_TRUE(background.Load(stream));
  EXPECT_EQ(stream.Position(), bytes.Size());
  auto picture = background.GetImage();
  ASSERT_NE(picture, nullptr);
  // The round parentheses build three equal pixels; braces would make a list of the two values
  // instead.
  EXPECT_EQ(Colors(*picture), (std::vector<uint32_t>(3, 0x00FF00)));
  background.ReleaseImage();
  EXPECT_EQ(background.GetImage(), nullptr);
  EXPECT_EQ(background.Width, 3);
  EXPECT_EQ(background.Height, 1);
}

TEST(Background, RecordFailsOnUnreadablePicture) {
  // Compression 1 is BMP's 8-bit run-length coding, which doesn't fit 24 bits per pixel. The four
  // bytes would fill the single padded row, so missing data isn't the cause of the failure.
  Bytes bytes = BackgroundHead(true).Append(BmpInfo(1, 1, 24, 1).Repeat(0, 4));
  CStream stream(bytes.Data);
  CBackground background;
  EXPECT_FALSE(background.Load(stream));
}

}  // namespace
