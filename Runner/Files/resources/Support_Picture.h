#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A decoded picture: rows from the top, three bytes per pixel in the order blue, green,
// red, no padding. Pictures stored as bitmaps of another depth keep that depth in
// `BitDepth`; only 24 makes them 24-bit images for the operations of Support_Bitmap24.
struct Bitmap24 {
  int Width = 0;
  int Height = 0;
  int BitDepth = 24;
  std::vector<uint8_t> Pixels;

  // The rows that hold pixels: a picture of no width has none to walk, however many it
  // claims.
  int PixelRows() const { return Width > 0 && Height > 0 ? Height : 0; }
  const uint8_t *Row(int y) const { return Pixels.data() + size_t(y) * size_t(Width) * 3; }
  uint8_t *Row(int y) { return Pixels.data() + size_t(y) * size_t(Width) * 3; }
  // The colour value (red in the low byte) of one pixel.
  uint32_t ColorAt(int x, int y) const {
    const uint8_t *p = Row(y) + size_t(x) * 3;
    return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
  }
};

// A black 24-bit picture; negative sizes count as 0.
std::unique_ptr<Bitmap24> Bitmap24_Create(int width, int height);

// Decoded pictures are up to a thousand times larger than their encoding, so the pictures
// of one game file together may take at most this much memory.
inline constexpr uint64_t DecodedImageBudget = uint64_t(1) << 30;

// The budget of the pictures being decoded: the load in progress (an ImageBudgetScope),
// or outside a load one picture at a time.
struct ImageBudgetRecord {
  uint64_t Limit = DecodedImageBudget;
  uint64_t Used = 0;
  int Scopes = 0;
  bool Reported = false;
};

// Takes a width × height picture's memory from the budget before it is allocated; false
// (and, once per load, a message) when it does not fit.
bool TakeImageBudget(int64_t width, int64_t height);

// One budget for every picture decoded while it lives (a game file's loading).
class ImageBudgetScope {
 public:
  explicit ImageBudgetScope(uint64_t limit = DecodedImageBudget);
  ~ImageBudgetScope();
  ImageBudgetScope(const ImageBudgetScope &) = delete;
  ImageBudgetScope &operator=(const ImageBudgetScope &) = delete;

 private:
  ImageBudgetRecord saved_;
};
