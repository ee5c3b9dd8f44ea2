/*
 * Checks the image loader, the saver and the pixel operations on pictures small enough to work out
 * by hand. Fixtures are built byte by byte and go through one helper that turns a returned
 * refusal, a StreamError, the image and the read position into a single result, so tables of cases
 * can be checked in a loop. The position matters as much as the pixels, since a loader that reads
 * too far or too little spoils whatever follows in the stream. Saver output is compared with exact
 * bytes or read back through the same helper. Tests about messages create a HeadlessPlatform first
 * and look at its dialog log.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "ImageBytes.h"
#include "platform/headless/Headless_Platform.h"
#include "resources/Support_Bitmap24.h"
#include "resources/Support_Color.h"

namespace {

// Ok stays false both when the loader refuses and when the stream fails; StreamFailed tells the
// two apart.
struct Loaded {
  bool Ok = false;
  bool StreamFailed = false;
  std::unique_ptr<Bitmap24> Image;
  size_t Position = 0;
};

// Catches StreamError alone, so any other exception still fails the test that called it.
Loaded Load(const Bytes &bytes) {
  CStream stream(bytes.Data);
  Loaded out;
  try {
    // If this throws, the assignment never happens and Ok keeps its false.
    out.Ok = Bitmap24_LoadImage(stream, out.Image);
  } catch (const StreamError &) {
    out.StreamFailed = true;
  }
  // Read after the catch, so the position is known for a failed load too.
  out.Position = stream.Position();
  return out;
}

// A BitDepth of 0 marks a fixture that must load successfully yet give no image; its other
// expectations are then not looked at.
struct DecodeCase {
  const char *Name;
  Bytes Fixture;  // exactly the bytes the image consists of
  int Width, Height, BitDepth;
  std::vector<uint32_t> Colors;  // top row first
};

// One row in scheme 1: scheme, width, height, then the row's run count, all its run lengths (here
// 1), and three colour bytes per run. Odd runs start with 0xFF, the blue byte, and so read as
// 0xFF0000.
Bytes AlternatingRuns(int runs) {
  Bytes b;
  b.Int(1).Int(runs).Int(1).Int(runs).Repeat(1, size_t(runs));
  for (int i = 0; i < runs; ++i) b.U8({uint8_t(i % 2 ? 0xFF : 0), 0, 0});
  return b;
}

// Starts with `even`: a count of 3 gives even, odd, even. With two different colours no neighbours
// match, so the pixel count is also the run count.
std::vector<uint32_t> Alternating(int count, uint32_t even, uint32_t odd) {
  std::vector<uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(i % 2 ? odd : even);
  return out;
}

// The third byte runs backwards so that swapped channels or a wrong entry size show up: entry 5 is
// 05 05 FA, entry 200 is C8 C8 37.
Bytes CoreTable256() {
  Bytes b;
  for (int i = 0; i < 256; ++i) b.U8({uint8_t(i), uint8_t(i), uint8_t(255 - i)});
  return b;
}

// A colour value reads 0xBBGGRR, so the fixtures' B, G, R bytes show up in that order.
std::vector<DecodeCase> DecodeCases() {
  const uint32_t red = 0x0000FF, blue = 0xFF0000, white = 0xFFFFFF, black = 0;
  // Three pixels take 9 bytes, padded to 12 per row. With a positive height the second stored row
  // is the top one, so the picture starts with 11, 12, 13 (0x0B0C0D); with height -2 the same
  // bytes start with 0x010203.
  const Bytes bottomUp3x2 = Bytes()
                                .U8({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0})
                                .U8({11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0});
  // The 16-bit values fix how channels are widened: the top bits are repeated below. In 5-6-5,
  // 0xA423 holds red 20, green 33 and blue 3, giving 160 + 5 = 165, 132 + 2 = 134 and 24 + 0 = 24,
  // hence 0x1886A5; rounding 3 x 255 / 31 would give 25 for blue. Packed pixels start at the high
  // bits: 0xB0 0x40 reads 1011000001, and 0x20 0x10 reads indices 2, 0, 1. A zero-length run still
  // has its colour or index in the stream, which must be read and dropped.
  return {
      {"no image", Bytes().Int(-1), 0, 0, 0, {}},
      {"scheme 1, runs 3 and 2",
       Bytes().Int(1).Int(5).Int(1).Int(2).U8({3, 2}).U8({0, 0, 255, 255, 0, 0}),
       5,
       1,
       24,
       {red, red, red, blue, blue}},
      {"scheme 1, rows from the top, zero-length run",
       Bytes()
           .Int(1)
           .Int(2)
           .Int(2)
           .Int(2)
           .U8({2, 0})
           .U8({1, 2, 3, 9, 9, 9})
           .Int(1)
           .U8({2})
           .U8({4, 5, 6}),
       2,
       2,
       24,
       {0x010203, 0x010203, 0x040506, 0x040506}},
      {"scheme 1, 10001 runs in a row", AlternatingRuns(10001), 10001, 1, 24,
       Alternating(10001, black, blue)},
      {"scheme 2, runs 4, 0, 1",
       Bytes()
           .Int(2)
           .Int(2)
           .U8({10, 20, 30, 40, 50, 60})
           .Int(5)
           .Int(1)
           .Int(3)
           .U8({4, 0, 1})
           .U8({1, 0, 0}),
       5,
       1,
       24,
       {0x28323C, 0x28323C, 0x28323C, 0x28323C, 0x0A141E}},
      {"scheme 2, empty image", Bytes().Int(2).Int(0).Int(0).Int(0), 0, 0, 24, {}},
      {"24-bit 3x2 bottom-up, image size 0: 14 + 40 + 2 x 12 bytes",
       BmpInfo(3, 2, 24).Append(bottomUp3x2),
       3,
       2,
       24,
       {0x0B0C0D, 0x0E0F10, 0x111213, 0x010203, 0x040506, 0x070809}},
      {"24-bit top-down",
       BmpInfo(3, -2, 24).Append(bottomUp3x2),
       3,
       2,
       24,
       {0x010203, 0x040506, 0x070809, 0x0B0C0D, 0x0E0F10, 0x111213}},
      {"24-bit, image size beyond the rows is consumed",
       BmpInfo(1, 1, 24, 0, 8).U8({1, 2, 3, 0}).Repeat(0xEE, 4),
       1,
       1,
       24,
       {0x010203}},
      {"24-bit, colour table skipped",
       BmpInfo(1, 1, 24, 0, 0, 2).Repeat(0xEE, 8).U8({1, 2, 3, 0}),
       1,
       1,
       24,
       {0x010203}},
      {"1-bit, full table",
       BmpInfo(10, 1, 1).U8({0, 0, 0, 0, 255, 255, 255, 0}).U8({0xB0, 0x40, 0, 0}),
       10,
       1,
       1,
       {white, black, white, white, black, black, black, black, black, white}},
      {"4-bit, table of the header's count",
       BmpInfo(3, 1, 4, 0, 0, 3).U8({1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0}).U8({0x20, 0x10, 0, 0}),
       3,
       1,
       4,
       {0x030303, 0x010101, 0x020202}},
      {"8-bit core header, 3-byte entries",
       BmpCore(2, 1, 8).Append(CoreTable256()).U8({5, 200, 0, 0}),
       2,
       1,
       8,
       {0x0505FA, 0xC8C837}},
      {"16-bit, 5-5-5 without masks",
       BmpInfo(2, 1, 16).U8({0x00, 0x7C, 0x3F, 0x50}),
       2,
       1,
       16,
       {red, 0xFF08A5}},
      {"16-bit, 5-6-5 bit fields",
       BmpInfo(2, 1, 16, 3).Int(0xF800).Int(0x07E0).Int(0x001F).U8({0xFF, 0xFF, 0x23, 0xA4}),
       2,
       1,
       16,
       {white, 0x1886A5}},
      {"16-bit, 5-5-5 bit fields, top bit ignored",
       BmpInfo(2, 1, 16, 3).Int(0x7C00).Int(0x03E0).Int(0x001F).U8({0x3F, 0x50, 0x3F, 0xD0}),
       2,
       1,
       16,
       {0xFF08A5, 0xFF08A5}},
      {"32-bit, fourth byte ignored",
       BmpInfo(1, 2, 32).U8({1, 2, 3, 0xFF, 4, 5, 6, 0x80}),
       1,
       2,
       32,
       {0x040506, 0x010203}},
      {"32-bit bit fields in another order",
       BmpInfo(1, 1, 32, 3).Int(0xFF).Int(0xFF00).Int(0xFF0000).U8({1, 2, 3, 4}),
       1,
       1,
       32,
       {0x030201}},
  };
}

TEST(Bitmap24, DecodesEverySchemeAndConsumesExactlyItsBytes) {
  HeadlessPlatform platform;
  for (const DecodeCase &c : DecodeCases()) {
    SCOPED_TRACE(c.Name);
    Bytes bytes = c.Fixture;
    bytes.Repeat(0xAB, 8);  // what follows the image must stay unread
    Loaded loaded = Load(bytes);
    ASSERT_TRUE(loaded.Ok);
    // Compared with the fixture's size, not that of `bytes`, which is 8 longer.
    EXPECT_EQ(loaded.Position, c.Fixture.Size());
    if (c.BitDepth == 0) {
      EXPECT_EQ(loaded.Image, nullptr);
      continue;
    }
    ASSERT_NE(loaded.Image, nullptr);
    EXPECT_EQ(loaded.Image->Width, c.Width);
    EXPECT_EQ(loaded.Image->Height, c.Height);
    EXPECT_EQ(loaded.Image->BitDepth, c.BitDepth);
    EXPECT_EQ(Colors(*loaded.Image), c.Colors);
  }
  EXPECT_TRUE(platform.Dialogs.Log.empty());
}

TEST(Bitmap24, TwentyFourBitBmpOfThreeByTwoIsSeventyEightBytes) {
  Bytes bytes = BmpInfo(3, 2, 24).Repeat(0, 24);
  // The leading 4 bytes are the scheme number in front of the BMP file; the other 78 are the file
  // itself, with two rows of 9 bytes padded to 12.
  EXPECT_EQ(bytes.Size(), 4u + 14 + 40 + 24);
  EXPECT_EQ(Load(bytes).Position, bytes.Size());
}

// Holds no expected kind of failure: a returned false and a StreamError both count as a refusal.
struct RejectCase {
  const char *Name;
  Bytes Fixture;
};

// Many fixtures carry as many bytes as a lenient reader would ask for, so that the refusal comes
// from the rule being tested and not from the stream running out.
std::vector<RejectCase> RejectCases() {
  Bytes badSignature = BmpInfo(1, 1, 24).U8({1, 2, 3, 0});
  // Bytes 0 to 3 are the scheme and byte 4 is the 'B', so this turns "BM" into "BN".
  badSignature.Data[5] = 'N';
  Bytes v4Header;
  // The header's own size field, width and height take 12 bytes; 96 more make up the 108 it
  // claims.
  v4Header.Int(0).U8({'B', 'M'}).Int(0).Int(0).Int(0).Int(108).Int(1).Int(1).Repeat(0, 96);
  // Several cases sit one step past a limit the decoding table accepts, such as 10002 runs against
  // 10001. As a run length is one byte, 10001 runs cover at most 2,550,255 pixels, and a row one
  // pixel wider can never be filled. INT32_MIN is there because its negation does not fit into 32
  // bits.
  return {
      {"BMP signature", badSignature},
      {"BMP header of 108 bytes", v4Header},
      {"run-length compressed BMP", BmpInfo(1, 1, 8, 1).Repeat(0, 1024 + 4)},
      {"bit fields on 24 bits", BmpInfo(1, 1, 24, 3).Repeat(0xFF, 12).Repeat(0, 4)},
      {"depth of 2 bits", BmpInfo(1, 1, 2).Repeat(0, 16 + 4)},
      {"core header of 16 bits", BmpCore(1, 1, 16).Repeat(0, 4)},
      {"colour count 257", BmpInfo(1, 1, 8, 0, 0, 257).Repeat(0, 257 * 4 + 4)},
      {"colour count -1", BmpInfo(1, 1, 8, 0, 0, 0xFFFFFFFF).Repeat(0, 4)},
      {"8-bit index beyond the table", BmpInfo(1, 1, 8, 0, 0, 2).Repeat(0, 8).U8({5, 0, 0, 0})},
      {"1-bit index beyond a one-entry table",
       BmpInfo(1, 1, 1, 0, 0, 1).Repeat(0, 4).U8({0x80, 0, 0, 0})},
      {"image size smaller than the rows", BmpInfo(3, 2, 24, 0, 12).Repeat(0, 24)},
      {"BMP width negative", BmpInfo(-1, 1, 24).Repeat(0, 4)},
      {"BMP height of the lowest integer", BmpInfo(1, INT32_MIN, 24).Repeat(0, 4)},
      {"BMP of huge size without its pixels", BmpInfo(0x7FFFFFFF, 0x7FFFFFFF, 24).Repeat(0, 4)},
      {"bit mask with a gap", BmpInfo(1, 1, 16, 3).Int(0x7C01).Int(0x03E0).Int(0x1E).Repeat(0, 4)},
      {"BMP that ends inside its pixels", BmpInfo(3, 2, 24).Repeat(0, 10)},
      {"scheme 1, runs beyond the width",
       Bytes().Int(1).Int(5).Int(1).Int(2).U8({3, 3}).Repeat(0, 6)},
      {"scheme 1, runs short of the width",
       Bytes().Int(1).Int(5).Int(1).Int(1).U8({3}).Repeat(0, 3)},
      {"scheme 1, 10002 runs",
       Bytes().Int(1).Int(10002).Int(1).Int(10002).Repeat(1, 10002).Repeat(0, 3 * 10002)},
      {"scheme 1, negative run count", Bytes().Int(1).Int(1).Int(1).Int(-1).Repeat(0, 8)},
      {"scheme 1, negative width", Bytes().Int(1).Int(-1).Int(1).Int(0)},
      {"scheme 1, huge size with few bytes", Bytes().Int(1).Int(2000000).Int(2000000).Int(0)},
      {"scheme 1, width beyond 10001 runs of 255",
       Bytes().Int(1).Int(10001 * 255 + 1).Int(1).Int(0)},
      {"scheme 2, palette of 257", Bytes().Int(2).Int(257).Repeat(0, 771).Int(1).Int(1)},
      {"scheme 2, palette of -1", Bytes().Int(2).Int(-1).Int(1).Int(1)},
      {"scheme 2, index beyond the palette",
       Bytes().Int(2).Int(2).Repeat(0, 6).Int(1).Int(1).Int(1).U8({1}).U8({2})},
      {"scheme 2, huge size with few bytes",
       Bytes().Int(2).Int(0).Int(0x7FFFFFFF).Int(0x7FFFFFFF).Int(0)},
  };
}

TEST(Bitmap24, RejectsMalformedImagesWithoutMessage) {
  HeadlessPlatform platform;
  for (const RejectCase &c : RejectCases()) {
    SCOPED_TRACE(c.Name);
    Loaded loaded = Load(c.Fixture);
    EXPECT_FALSE(loaded.Ok);
    // A refused picture must not leave a half-filled image behind.
    EXPECT_EQ(loaded.Image, nullptr);
  }
  EXPECT_TRUE(platform.Dialogs.Log.empty());
}

// With a width or height of zero there is nothing to store, so the loader must not walk
// 2,147,483,647 rows to find that out. The scheme 1 case still has data: 1000 rows with a
// four-byte run count of 0 each, 4000 bytes that must be consumed.
TEST(Bitmap24, PicturesWithoutPixelsClaimAnySizeWithoutCost) {
  HeadlessPlatform platform;
  struct Case {
    Bytes Fixture;
    int Width, Height;
  };
  // Twenty of the first in one game file once took forty seconds to load.
  const Case cases[] = {{BmpInfo(0, INT32_MAX, 24), 0, INT32_MAX},
                        {BmpInfo(0, -INT32_MAX, 1).Repeat(0, 8), 0, INT32_MAX},
                        {BmpInfo(INT32_MAX, 0, 24), INT32_MAX, 0},
                        {Bytes().Int(1).Int(0).Int(1000).Repeat(0, 4000), 0, 1000}};
  for (const Case &c : cases) {
    Loaded loaded = Load(c.Fixture);
    ASSERT_TRUE(loaded.Ok);
    EXPECT_EQ(loaded.Position, c.Fixture.Size());
    EXPECT_EQ(loaded.Image->Width, c.Width);
    EXPECT_EQ(loaded.Image->Height, c.Height);
    EXPECT_TRUE(loaded.Image->Pixels.empty());
  }
  EXPECT_TRUE(platform.Dialogs.Log.empty());
}

// A run-length picture of 1020 by `height` pixels: four runs of 255 a row, the last row
// one pixel short when `damaged`.
Bytes LargeRunLengthPicture(int height, bool damaged) {
  Bytes b;
  b.Int(1).Int(1020).Int(height);
  for (int y = 0; y < height; ++y) {
    uint8_t last = damaged && y == height - 1 ? 254 : 255;
    // 20 bytes describe a row of 1020 pixels, so 200 rows need about 4 kB in the stream but
    // 612,000 bytes once decoded.
    b.Int(4).U8({255, 255, 255, last}).Repeat(0x40, 12);
  }
  return b;
}

TEST(Bitmap24, PicturesOfOneLoadShareOneMemoryBudget) {
  HeadlessPlatform platform;
  // The budget of 1,048,576 bytes holds until the end of the test, so the order of the loads below
  // matters.
  ImageBudgetScope load(uint64_t(1) << 20);
  // 1020 by 200 pixels take 612,000 bytes: one fits into a megabyte, two do not. A damaged
  // picture is refused before its pixels are counted, or allocated.
  EXPECT_FALSE(Load(LargeRunLengthPicture(200, true)).Ok);
  EXPECT_TRUE(platform.Dialogs.Log.empty());
  // The image is destroyed at the end of this statement, yet its bytes stay counted: the next load
  // is refused although no other picture is alive.
  EXPECT_TRUE(Load(LargeRunLengthPicture(200, false)).Ok);
  EXPECT_FALSE(Load(LargeRunLengthPicture(200, false)).Ok);
  // At one byte a pixel this picture would add 204,000 bytes and still fit beside the 612,000, so
  // the refusal shows that an 8-bit picture is not counted at its stored size.
  EXPECT_FALSE(Load(BmpInfo(1020, 200, 8).Repeat(0, 1024 + 1020 * 200)).Ok);
  // Said once, however many pictures do not fit.
  EXPECT_EQ(platform.Dialogs.Log,
            std::vector<std::string>{"message: The game's images need more than 1 MB of memory."});
}

TEST(Bitmap24, UnknownSchemeShowsItsMessage) {
  HeadlessPlatform platform;
  // The 16 extra bytes keep the stream from running out, so the failure can be put down to the
  // scheme number.
  Loaded loaded = Load(Bytes().Int(3).Repeat(0, 16));
  EXPECT_FALSE(loaded.Ok);
  EXPECT_FALSE(loaded.StreamFailed);
  EXPECT_EQ(platform.Dialogs.Log,
            std::vector<std::string>{"message: Internal error: Unknown image compression scheme."});
}

// ---- Writing ----

std::vector<uint8_t> Save(const Bitmap24 *image) {
  CStream stream;
  Bitmap24_SaveImage(stream, image);
  return stream.TakeBytes();
}

// The first pixel is b, so b becomes palette entry 0 and a entry 1, whatever their numeric order;
// the indices for b, a, b are then 0, 1, 0. Palette colours are written blue first.
TEST(Bitmap24, SaveWritesPaletteInOrderOfFirstAppearance) {
  const uint32_t a = 0x030201, b = 0x060504;
  auto image = MakeImage(3, 1, {b, a, b});
  Bytes expected;
  expected.Int(2).Int(2).U8({6, 5, 4, 3, 2, 1}).Int(3).Int(1).Int(3).U8({1, 1, 1}).U8({0, 1, 0});
  EXPECT_EQ(Save(image.get()), expected.Data);
}

// Scheme is the number the saver must choose for the picture, found in the first byte of its
// output.
struct SaveCase {
  const char *Name;
  std::function<std::unique_ptr<Bitmap24>()> Make;
  int Scheme;
};

// The factor is odd, so the products differ even in their low three bytes: the 257th, 0x01030700,
// leaves 0x030700, which no earlier one has.
std::unique_ptr<Bitmap24> Distinct(int count) {
  std::vector<uint32_t> colors;
  for (int i = 0; i < count; ++i) colors.push_back(uint32_t(i) * 0x010307);
  return MakeImage(count, 1, colors);
}

TEST(Bitmap24, SaveThenLoadGivesTheSamePixels) {
  // The cases walk along the saver's choice. Up to 256 colours fit one-byte indices and give
  // scheme 2; one more gives scheme 1, and a row of 10002 runs, which the loader refuses in scheme
  // 1, gives scheme 0, a BMP. 600 pixels of one colour need several runs a row, as a length ends
  // at 255. Rows of 10002 pixels take 30,006 bytes, so the BMP case also needs row padding.
  std::vector<SaveCase> cases = {
      {"one colour, runs longer than 255",
       [] { return MakeImage(600, 2, std::vector<uint32_t>(1200, 0x123456)); }, 2},
      {"two rows of different colours",
       [] {
         return MakeImage(2, 2, {1, 2, 3, 4});
       },
       2},
      {"256 colours", [] { return Distinct(256); }, 2},
      {"257 colours", [] { return Distinct(257); }, 1},
      {"10001 runs in a row", [] { return MakeImage(10001, 1, Alternating(10001, 0, 9)); }, 2},
      {"10002 runs in a row", [] { return MakeImage(10002, 2, Alternating(20004, 0, 9)); }, 0},
      {"empty image", [] { return Bitmap24_Create(0, 0); }, 2},
  };
  for (const SaveCase &c : cases) {
    SCOPED_TRACE(c.Name);
    auto image = c.Make();
    std::vector<uint8_t> bytes = Save(image.get());
    // A second save must give the same bytes, so saving neither changes the image nor depends on
    // an earlier save.
    EXPECT_EQ(Save(image.get()), bytes);
    Bytes wrapped{bytes};
    // Must come before bytes[0] is read, and has to stop the test if it fails.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], c.Scheme);
    Loaded loaded = Load(wrapped);
    ASSERT_TRUE(loaded.Ok);
    ASSERT_NE(loaded.Image, nullptr);
    EXPECT_EQ(loaded.Position, bytes.size());
    EXPECT_EQ(loaded.Image->Width, image->Width);
    EXPECT_EQ(loaded.Image->Height, image->Height);
    EXPECT_EQ(loaded.Image->BitDepth, 24);
    EXPECT_EQ(loaded.Image->Pixels, image->Pixels);
  }
}

// No image is a successful load with a null result, unlike the 0 by 0 picture above, which comes
// back as an object. It takes four bytes, the size of a scheme number alone.
TEST(Bitmap24, SaveOfNoImageReadsBackAsNone) {
  Loaded loaded = Load(Bytes{Save(nullptr)});
  EXPECT_TRUE(loaded.Ok);
  EXPECT_EQ(loaded.Image, nullptr);
  EXPECT_EQ(loaded.Position, 4u);
}

// ---- Operations ----

TEST(Bitmap24, BlendMixesWithHalvesToEven) {
  // The weight counts in 256ths, so 128 is one half. 255 / 2 = 127.5 goes up to 128 (0x80) and 253
  // / 2 = 126.5 goes down to 126 (0x7E); rounding halves up would give 127 for the second.
  auto base = MakeImage(2, 1, {0, 0});
  auto overlay = MakeImage(2, 1, {0xFFFFFF, 0xFDFDFD});
  auto half = Bitmap24_Blend(base.get(), overlay.get(), 128, false);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(Colors(*half), (std::vector<uint32_t>{0x808080, 0x7E7E7E}));  // 127.5, 126.5

  auto colored = MakeImage(2, 1, {0x102030, 0x405060});
  auto none = Bitmap24_Blend(colored.get(), overlay.get(), 0, false);
  EXPECT_EQ(Colors(*none), Colors(*colored));
}

TEST(Bitmap24, BlendKeepsBaseUnderTransparentPixelsAndOutsideTheOverlap) {
  // The overlay's bottom-left pixel (row 2) sets its transparent colour, though row 2
  // lies outside the part blended over the two-row base.
  const uint32_t clear = 0x00FF00;
  // Only the left two columns of both base rows are covered. If the transparent colour came from
  // the overlap's own bottom-left pixel, it would be 0xBB: that pixel would stay 4 and the two
  // clear ones would be drawn.
  auto base = MakeImage(3, 2, {1, 2, 3, 4, 5, 6});
  auto overlay = MakeImage(2, 3, {clear, 0xAA, 0xBB, clear, clear, 0});
  auto result = Bitmap24_Blend(base.get(), overlay.get(), 256, true);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Colors(*result), (std::vector<uint32_t>{1, 0xAA, 3, 0xBB, 5, 6}));
  // The blend has to work on a new image; the base is used again below.
  EXPECT_EQ(Colors(*base), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));

  auto opaque = Bitmap24_Blend(base.get(), overlay.get(), 256, false);
  EXPECT_EQ(Colors(*opaque), (std::vector<uint32_t>{clear, 0xAA, 3, 0xBB, clear, 6}));
}

TEST(Bitmap24, BlendColorSaturatesAndOrdersChannels) {
  BlendedPixel p = BlendColor(1.0, 0x030201, 0);
  EXPECT_EQ(p.Blue, 3);
  EXPECT_EQ(p.Green, 2);
  EXPECT_EQ(p.Red, 1);
  // A factor of 2 leaves the other colour 1 - 2 = -1: blue and red reach 510 and are held at 255,
  // green falls to -255 and is held at 0.
  BlendedPixel over = BlendColor(2.0, 0xFF00FF, 0x00FF00);
  EXPECT_EQ(over.Blue, 255);
  EXPECT_EQ(over.Green, 0);
  EXPECT_EQ(over.Red, 255);
}

TEST(Bitmap24, TransparentColorIsTheBottomLeftPixel) {
  // Pixels are given from the top row, so the bottom-left one is at (2 - 1) x 2 = index 2.
  auto image = MakeImage(2, 2, {1, 2, 0x123456, 4});
  EXPECT_EQ(Bitmap24_TransparentColor(image.get()), 0x123456u);
  auto copy = Bitmap24_CreateCopy(image.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Pixels, image->Pixels);
  EXPECT_NE(copy.get(), image.get());
}

TEST(Bitmap24, OperationsRefuseMissingOrNonTwentyFourBitImages) {
  HeadlessPlatform platform;
  auto image = MakeImage(1, 1, {7});
  auto eightBit = MakeImage(1, 1, {7});
  // Changing the field is enough, since the operations must refuse by the declared depth.
  eightBit->BitDepth = 8;
  EXPECT_EQ(Bitmap24_CreateCopy(nullptr), nullptr);
  EXPECT_EQ(Bitmap24_CreateCopy(eightBit.get()), nullptr);
  // 0 is also the colour black, so a caller cannot tell a refusal from the result; the message
  // does.
  EXPECT_EQ(Bitmap24_TransparentColor(nullptr), 0u);
  EXPECT_EQ(Bitmap24_TransparentColor(eightBit.get()), 0u);
  EXPECT_EQ(Bitmap24_Blend(nullptr, image.get(), 128, false), nullptr);
  EXPECT_EQ(Bitmap24_Blend(image.get(), eightBit.get(), 128, false), nullptr);
  // Six refused calls give six messages, with none held back as a repeat.
  EXPECT_EQ(platform.Dialogs.Log, (std::vector<std::string>{
                                      "message: Internal error in Bitmap24_CreateCopy.",
                                      "message: Internal error in Bitmap24_CreateCopy.",
                                      "message: Internal error in Bitmap24_TransparentColor.",
                                      "message: Internal error in Bitmap24_TransparentColor.",
                                      "message: Internal error in Bitmap24_Blend.",
                                      "message: Internal error in Bitmap24_Blend.",
                                  }));
}

TEST(Color, SwapRedBlueExchangesLowAndThirdByteAndClearsTheTop) {
  EXPECT_EQ(SwapRedBlue(0x7F112233), 0x00332211u);
  EXPECT_EQ(SwapRedBlue(0x0000FF00), 0x0000FF00u);
}

}  // namespace
