#include "resources/Support_Bitmap24.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"
#include "resources/Support_Bmp.h"
#include "resources/Support_Color.h"

namespace {

constexpr int32_t MaxRunsPerRow = 10001;
constexpr int MaxRunLength = 255;

bool Is24Bit(const Bitmap24 *image) {
  return image && image->BitDepth == 24;
}

// Every run costs its count's share of a row plus `bytesPerRun` and covers at most 255
// pixels: a size the remaining bytes cannot describe is refused before it is allocated.
bool RunLengthSizeFits(const CStream &stream, int32_t width, int32_t height, int bytesPerRun) {
  if (width < 0 || height < 0) return false;
  uint64_t runs = (uint64_t(width) + MaxRunLength - 1) / MaxRunLength;
  if (runs > MaxRunsPerRow) return false;
  return uint64_t(height) * (4 + runs * uint64_t(bytesPerRun)) <= stream.Remaining();
}

// Fills one row from its runs (or, without a row, only checks them): the colours inline
// (3 bytes a run) or, with a palette, one index byte a run. False unless the runs cover
// the row exactly with valid colours.
bool ReadRow(CStream &stream, uint8_t *row, int32_t width, const std::vector<uint8_t> *palette) {
  int32_t count = stream.ReadInt();
  if (count < 0 || count > MaxRunsPerRow) return false;
  std::vector<uint8_t> lengths = stream.ReadByteVector(size_t(count));
  std::vector<uint8_t> colors = stream.ReadByteVector(size_t(count) * (palette ? 1 : 3));
  int64_t x = 0;
  for (int32_t i = 0; i < count; ++i) {
    size_t index = palette ? colors[size_t(i)] : size_t(i);
    if (palette && index * 3 >= palette->size()) return false;
    const uint8_t *color = (palette ? palette->data() : colors.data()) + index * 3;
    if (x + lengths[size_t(i)] > width) return false;
    if (row)
      for (int k = 0; k < lengths[size_t(i)]; ++k) std::memcpy(row + (x + k) * 3, color, 3);
    x += lengths[size_t(i)];
  }
  return x == width;
}

std::unique_ptr<Bitmap24> ReadRunLength(CStream &stream, const std::vector<uint8_t> *palette) {
  int32_t width = stream.ReadInt();
  int32_t height = stream.ReadInt();
  if (!RunLengthSizeFits(stream, width, height, palette ? 2 : 4)) return nullptr;
  // The rows are checked before the pixels are allocated, so that a damaged picture
  // costs no memory; a sound one is then read again into its pixels.
  size_t start = stream.Position();
  for (int32_t y = 0; y < height; ++y)
    if (!ReadRow(stream, nullptr, width, palette)) return nullptr;
  if (!TakeImageBudget(width, height)) return nullptr;
  stream.Seek(start);
  auto image = Bitmap24_Create(width, height);
  for (int32_t y = 0; y < height; ++y) ReadRow(stream, image->Row(y), width, palette);
  return image;
}

// A pixel's three bytes B, G, R packed into one key, lowest byte first.
uint32_t PixelKey(const uint8_t *pixel) {
  return uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
}

void WritePixelKey(CStream &stream, uint32_t key) {
  uint8_t bytes[3] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16)};
  stream.WriteBytes(bytes, 3);
}

struct Run {
  uint8_t Length;
  uint32_t Key;
};

std::vector<Run> RowRuns(const Bitmap24 &image, int y) {
  std::vector<Run> runs;
  const uint8_t *row = image.Row(y);
  for (int x = 0; x < image.Width; ++x) {
    uint32_t key = PixelKey(row + size_t(x) * 3);
    if (runs.empty() || runs.back().Key != key || runs.back().Length == MaxRunLength)
      runs.push_back({0, key});
    ++runs.back().Length;
  }
  return runs;
}

// The colours of the runs in order of first appearance, so that the bytes are stable;
// collection stops once there are more than a palette can hold.
std::vector<uint32_t> CollectPalette(const std::vector<std::vector<Run>> &rows,
                                     std::unordered_map<uint32_t, int> &index) {
  std::vector<uint32_t> palette;
  for (const auto &runs : rows)
    for (const Run &run : runs) {
      if (palette.size() > 256) return palette;
      if (index.emplace(run.Key, int(palette.size())).second) palette.push_back(run.Key);
    }
  return palette;
}

void WriteRunLength(CStream &stream, const Bitmap24 &image,
                    const std::vector<std::vector<Run>> &rows,
                    const std::unordered_map<uint32_t, int> *paletteIndex) {
  stream.WriteInt(image.Width);
  stream.WriteInt(image.Height);
  for (const auto &runs : rows) {
    stream.WriteInt(int32_t(runs.size()));
    for (const Run &run : runs) stream.WriteBytes(&run.Length, 1);
    for (const Run &run : runs) {
      if (paletteIndex) {
        uint8_t index = uint8_t(paletteIndex->at(run.Key));
        stream.WriteBytes(&index, 1);
      } else {
        WritePixelKey(stream, run.Key);
      }
    }
  }
}

}  // namespace

bool Bitmap24_LoadImage(CStream &stream, std::unique_ptr<Bitmap24> &image) {
  image.reset();
  switch (stream.ReadInt()) {
    case -1:
      return true;
    case 0:
      image = Bmp_Read(stream);
      break;
    case 1:
      image = ReadRunLength(stream, nullptr);
      break;
    case 2: {
      int32_t size = stream.ReadInt();
      if (size < 0 || size > 256) return false;
      std::vector<uint8_t> palette = stream.ReadByteVector(size_t(size) * 3);
      image = ReadRunLength(stream, &palette);
      break;
    }
    default:
      ShowMessage("Internal error: Unknown image compression scheme.");
      return false;
  }
  return image != nullptr;
}

std::unique_ptr<Bitmap24> Bitmap24_CreateCopy(const Bitmap24 *image) {
  if (!Is24Bit(image)) {
    ShowMessage("Internal error in Bitmap24_CreateCopy.");
    return nullptr;
  }
  return std::make_unique<Bitmap24>(*image);
}

uint32_t Bitmap24_TransparentColor(const Bitmap24 *image) {
  if (!Is24Bit(image)) {
    ShowMessage("Internal error in Bitmap24_TransparentColor.");
    return 0;
  }
  if (image->Width <= 0 || image->Height <= 0) return 0;  // no pixel to take it from
  return image->ColorAt(0, image->Height - 1);
}

std::unique_ptr<Bitmap24> Bitmap24_Blend(const Bitmap24 *base, const Bitmap24 *overlay, int alpha,
                                         bool transparent) {
  if (!Is24Bit(base) || !Is24Bit(overlay)) {
    ShowMessage("Internal error in Bitmap24_Blend.");
    return nullptr;
  }
  uint32_t transparentColor = Bitmap24_TransparentColor(overlay);
  int width = std::min(base->Width, overlay->Width);
  int height = std::min(base->PixelRows(), overlay->PixelRows());
  auto result = Bitmap24_CreateCopy(base);
  double fraction = alpha / 256.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t color = overlay->ColorAt(x, y);
      if (transparent && color == transparentColor) continue;
      BlendedPixel mixed = BlendColor(fraction, color, base->ColorAt(x, y));
      uint8_t *pixel = result->Row(y) + size_t(x) * 3;
      pixel[0] = mixed.Blue, pixel[1] = mixed.Green, pixel[2] = mixed.Red;
    }
  }
  return result;
}

void Bitmap24_SaveImage(CStream &stream, const Bitmap24 *image) {
  if (!image) {
    stream.WriteInt(-1);
    return;
  }
  std::vector<std::vector<Run>> rows;
  // Rows of no width cost a count each as runs, nothing in a plain bitmap.
  bool fitsRuns = image->Width > 0 || image->Height <= 0;
  for (int y = 0; y < image->PixelRows(); ++y) {
    rows.push_back(RowRuns(*image, y));
    fitsRuns = fitsRuns && rows.back().size() <= size_t(MaxRunsPerRow);
  }
  std::unordered_map<uint32_t, int> paletteIndex;
  std::vector<uint32_t> palette = CollectPalette(rows, paletteIndex);
  // Rows too varied for the run limit can only be stored as a plain bitmap.
  if (!fitsRuns) {
    stream.WriteInt(0);
    Bmp_Write24(stream, *image);
  } else if (palette.size() <= 256) {
    stream.WriteInt(2);
    stream.WriteInt(int32_t(palette.size()));
    for (uint32_t key : palette) WritePixelKey(stream, key);
    WriteRunLength(stream, *image, rows, &paletteIndex);
  } else {
    stream.WriteInt(1);
    WriteRunLength(stream, *image, rows, nullptr);
  }
}
