/*
 * Composes the images of each sprite and background into one strip bitmap and draws single cells
 * of it. BuildImageCaches makes the strips, which stay in memory or, for load-on-use resources, go
 * to files. BuildSurface turns a strip into a surface, either at once or at the first draw, and
 * DrawImage copies a cell from it to the target. The entries, folder, target and room offset share
 * one process-wide record. SetImageFolder must come before BuildImageCaches for files to be
 * written, and nothing is drawn until SetDrawingTarget supplies a target.
 */
#include "graphics/Graphics_Sprites.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <vector>

#include "Game_Data.h"
#include "Support_Math.h"
#include "Support_Stream.h"
#include "resources/Support_Bmp.h"
#include "resources/Support_Image.h"

namespace {

// The one process-wide record of this unit.
struct ImageCacheRecord {
  // Indexed by resource number; a missing resource keeps a default entry with Exists false, so the
  // numbers never shift.
  std::vector<RSprite> Sprites;
  std::vector<RSprite> Backgrounds;
  std::string Folder;
  int32_t NextFileNumber = 0;
  // Not owned: whoever sets it must replace or clear it before the surface goes away.
  DDSurface *Target = nullptr;
  int32_t OffsetX = 0, OffsetY = 0;
};

ImageCacheRecord &Caches() {
  static ImageCacheRecord caches;
  return caches;
}

// Strips are at most about 640 pixels wide.
constexpr int32_t StripWidth = 640;

// Null stands for any index that cannot be drawn, and the callers accept it. The Exists test also
// guarantees a positive size and image count, which the divisions in DrawImage and DrawStretched
// rely on.
RSprite *Entry(std::vector<RSprite> &entries, int32_t index) {
  if (index < 0 || size_t(index) >= entries.size() || !entries[size_t(index)].Exists)
    return nullptr;
  return &entries[size_t(index)];
}

bool SameColor(const uint8_t *a, const uint8_t *b) {
  return std::memcmp(a, b, 3) == 0;
}

// Images of another size than the resource's are drawn as far as they overlap the cell.
void DrawIntoCell(Bitmap24 &strip, int32_t cellX, int32_t cellY, const RSprite &entry,
                  const Bitmap24 &image) {
  if (image.Width <= 0 || image.Height <= 0) return;
  // The transparent colour is the image's own bottom-left pixel, taken from its full height even
  // when the drawing below is cut to the cell.
  const uint8_t *key = image.Row(image.Height - 1);
  int32_t width = std::min(image.Width, entry.ImageWidth);
  int32_t height = std::min(image.Height, entry.ImageHeight);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t *from = image.Row(y);
    uint8_t *to = strip.Row(cellY + y) + size_t(cellX) * 3;
    if (!entry.Transparent) {
      std::memcpy(to, from, size_t(width) * 3);
      continue;
    }
    // Pixels of the key colour are skipped, so the strip's fill shows there and images with
    // different key colours end up sharing one.
    for (int32_t x = 0; x < width; ++x)
      if (!SameColor(from + 3 * x, key)) std::memcpy(to + 3 * x, from + 3 * x, 3);
  }
}

// The strip, or none when it would be too large for any surface.
template <class ImageAt>
std::unique_ptr<Bitmap24> ComposeStrip(const RSprite &entry, ImageAt imageAt) {
  // Rounds up to whole rows: 10 images at 4 per row give 9 / 4 + 1 = 3. The sizes are 64-bit so
  // that the products cannot overflow before SizeAllowed has judged them.
  int64_t rows = (entry.ImageCount - 1) / entry.PerRow + 1;
  int64_t width = int64_t(entry.PerRow) * entry.ImageWidth;
  int64_t height = rows * entry.ImageHeight;
  if (!DDSurface::SizeAllowed(width, height)) return nullptr;
  auto strip = Bitmap24_Create(int(width), int(height));
  const Bitmap24 *first = imageAt(0);
  // Filling with the first image's key colour leaves that colour in the strip's bottom-left pixel,
  // since a key pixel there is never drawn over it. BuildSurface later reads its colour key from
  // that spot.
  if (entry.Transparent && first && first->Width > 0 && first->Height > 0) {
    const uint8_t *fill = first->Row(first->Height - 1);
    for (size_t i = 0; i < strip->Pixels.size(); i += 3) std::memcpy(&strip->Pixels[i], fill, 3);
  }
  // Image 5 at 4 per row goes to column 1, row 1. DrawImage repeats this arithmetic to find the
  // cell, so the two must change together. An absent image leaves its cell as it was.
  for (int32_t j = 0; j < entry.ImageCount; ++j)
    if (const Bitmap24 *image = imageAt(j))
      DrawIntoCell(*strip, j % entry.PerRow * entry.ImageWidth,
                   j / entry.PerRow * entry.ImageHeight, entry, *image);
  return strip;
}

// The file is created only under a name that nothing uses yet, so no file is ever
// overwritten; one that cannot be written whole is removed again.
bool WriteStripFile(RSprite &entry) {
  ImageCacheRecord &caches = Caches();
  if (caches.Folder.empty()) return false;
  CStream bytes;
  // ReadStripFile skips exactly these two integers before the bitmap, so the layouts must stay in
  // step.
  bytes.WriteInt(entry.Strip->Width);
  bytes.WriteInt(entry.Strip->Height);
  Bmp_Write24(bytes, *entry.Strip);
  // The limit equals the number of different names, so each is tried at most once before giving
  // up.
  for (int attempt = 0; attempt < 100000; ++attempt) {
    std::string name = caches.Folder + "/a" + std::to_string(caches.NextFileNumber);
    caches.NextFileNumber = (caches.NextFileNumber + 1) % 100000;
    QFile file(QString::fromStdString(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      // An existing file means only that the name is taken, so the next number is tried; any other
      // failure would repeat for each name.
      if (file.exists()) continue;
      return false;  // the folder is missing or not writable
    }
    auto size = qint64(bytes.Size());
    bool written = file.write(reinterpret_cast<const char *>(bytes.Bytes().data()), size) == size;
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
      file.remove();
      return false;
    }
    // Set only after a complete write, so a failed attempt leaves the name empty and the caller
    // keeps the strip in memory.
    entry.FileName = name;
    return true;
  }
  return false;
}

// None when the file is gone or damaged.
std::unique_ptr<Bitmap24> ReadStripFile(const std::string &name) {
  try {
    CStream stream = CStream::OpenRead(name);
    stream.ReadInt();
    stream.ReadInt();
    return Bmp_Read(stream);
  } catch (const StreamError &) {
    return nullptr;
  }
}

// Uses the strip in memory if there is one, otherwise the strip file. On failure Built stays
// false, so the next draw tries again.
void BuildSurface(RSprite &entry) {
  entry.Built = false;
  entry.Surface.reset();
  // Owns a strip read from the file until the end of the function; the raw pointer below may refer
  // to it.
  std::unique_ptr<Bitmap24> loaded;
  const Bitmap24 *strip = entry.Strip.get();
  if (!strip && !entry.FileName.empty()) {
    loaded = ReadStripFile(entry.FileName);
    strip = loaded.get();
  }
  if (!strip || strip->Width <= 0 || strip->Height <= 0) return;
  auto surface = std::make_unique<DDSurface>(strip->Width, strip->Height, entry.Transparent,
                                             strip->ColorAt(0, strip->Height - 1));
  if (QPainter *canvas = surface->OpenCanvas()) {
    canvas->drawImage(0, 0, ImageToQImage(*strip));
    entry.Built = true;
  }
  surface->CloseCanvas();
  entry.Surface = std::move(surface);
}

template <class ImageAt>
void BuildEntry(RSprite &entry, ImageAt imageAt) {
  if (!entry.Exists) return;
  // Images 100 wide fit 6 to a row, or fewer if there are fewer images. One 800 wide gives 0,
  // which is raised to 1, so a strip can be wider than StripWidth.
  entry.PerRow = std::max(std::min(StripWidth / entry.ImageWidth, entry.ImageCount), 1);
  entry.Strip = ComposeStrip(entry, imageAt);
  // The entry still exists but has neither strip nor file, so its draws find nothing to build from
  // and show nothing.
  if (!entry.Strip) return;
  // Once the file is written the memory copy is dropped and the surface waits for the first draw.
  // If writing fails, the strip is kept and the surface is made now.
  if (entry.LoadOnUse && WriteStripFile(entry))
    entry.Strip.reset();
  else
    BuildSurface(entry);
}

// Nothing reads them once their entries are gone.
void RemoveStripFiles() {
  ImageCacheRecord &caches = Caches();
  for (auto *entries : {&caches.Sprites, &caches.Backgrounds})
    for (const RSprite &entry : *entries)
      if (!entry.FileName.empty()) QFile::remove(QString::fromStdString(entry.FileName));
}

// Only the surface goes; the strip or its file remains as the source for rebuilding.
void Discard(RSprite *entry) {
  if (!entry) return;
  entry->Built = false;
  entry->Surface.reset();
}

void Restore(RSprite *entry) {
  if (entry) BuildSurface(*entry);
}

int32_t ClampToInt(int64_t value) {
  return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void DrawImage(RSprite *entry, int32_t subimage, int32_t x, int32_t y, double sx, double sy,
               double alpha) {
  ImageCacheRecord &caches = Caches();
  if (!caches.Target || !entry) return;
  // This is where load-on-use images are first read from their file, and where discarded surfaces
  // come back.
  if (!entry->Built) BuildSurface(*entry);
  if (!entry->Built || !entry->Surface) return;
  // With 4 images, subimage 7 gives 3. Subimage -1 stays -1, and a negative k makes a rectangle
  // wholly outside the surface.
  int32_t k = subimage % entry->ImageCount;
  int64_t left = int64_t(k % entry->PerRow) * entry->ImageWidth;
  int64_t top = int64_t(k / entry->PerRow) * entry->ImageHeight;
  SurfaceRect rect{ClampToInt(left), ClampToInt(top), ClampToInt(left + entry->ImageWidth),
                   ClampToInt(top + entry->ImageHeight)};
  // The origin is scaled before it is subtracted: x 100, origin 16, scale 2 and offset 50 give
  // pixel 18. Working in 64 bits and clamping keeps far positions from wrapping round into view.
  int32_t destX = ClampToInt(int64_t(x) - RealToInt(entry->OriginX * sx) - caches.OffsetX);
  int32_t destY = ClampToInt(int64_t(y) - RealToInt(entry->OriginY * sy) - caches.OffsetY);
  // Surfaces in memory are never lost, so the copy's result needs no answer.
  if (alpha == 1)
    caches.Target->Copy(destX, destY, rect, *entry->Surface, true, sx, sy);
  else
    caches.Target->CopyTranslucent(destX, destY, alpha, rect, *entry->Surface, sx, sy);
}

void DrawStretched(RSprite *entry, int32_t subimage, int32_t x, int32_t y, int32_t width,
                   int32_t height) {
  if (!entry || width <= 0 || height <= 0) return;
  // Turns the wanted size into scales: 100 pixels from an image 50 wide is scale 2. A sprite's
  // origin is scaled with it, so (x, y) is the top-left corner only when the origin is zero.
  DrawImage(entry, subimage, x, y, double(width) / entry->ImageWidth,
            double(height) / entry->ImageHeight, 1);
}

// The first tile position p + n * size (n >= 0) whose tile reaches past `edge`.
int64_t FirstTileReaching(int64_t p, int64_t size, int64_t edge) {
  // Needs a positive size. With p 0, size 32 and edge 100, the jump is (68 / 32 + 1) * 32 = 96,
  // whose tile ends at 128.
  if (p + size > edge) return p;
  return p + ((edge - size - p) / size + 1) * size;
}

// The start of the tiling: the remainder, with the sign of the position, made not
// positive, then moved on to the first tile that is not wholly before the area's edge.
int64_t TileStart(int64_t p, int64_t size, int64_t areaEdge) {
  // With size 32, position 70 leaves 6 and becomes -26, while -70 leaves -6 and stays.
  p %= size;
  if (p > 0) p -= size;
  return FirstTileReaching(p, size, areaEdge - 1);
}

}  // namespace

void SetImageFolder(const std::string &folder) {
  Caches().Folder = folder;
}

void BuildImageCaches(const CGameData &game) {
  // Must come before the entries are cleared, because only they hold the file names.
  RemoveStripFiles();
  ImageCacheRecord &caches = Caches();
  caches.Sprites.clear();
  caches.Sprites.resize(size_t(game.Sprites.Count()));
  for (int32_t i = 0; i < game.Sprites.Count(); ++i) {
    const CSprite *sprite = game.Sprites.Get(i);
    if (!sprite) continue;
    RSprite &entry = caches.Sprites[size_t(i)];
    entry.Exists = sprite->Width > 0 && sprite->Height > 0 && sprite->ImageCount > 0;
    entry.VideoMemory = sprite->VideoMemory;
    entry.LoadOnUse = sprite->LoadOnUse;
    entry.Transparent = sprite->Transparent;
    entry.ImageWidth = sprite->Width;
    entry.ImageHeight = sprite->Height;
    entry.OriginX = sprite->XOrigin;
    entry.OriginY = sprite->YOrigin;
    entry.ImageCount = sprite->ImageCount;
    // The images are copied into the strip during this call, so later draws do not read the game
    // data.
    BuildEntry(entry, [sprite](int32_t j) { return sprite->PeekImage(j); });
  }
  caches.Backgrounds.clear();
  caches.Backgrounds.resize(size_t(game.Backgrounds.Count()));
  for (int32_t i = 0; i < game.Backgrounds.Count(); ++i) {
    const CBackground *background = game.Backgrounds.Get(i);
    if (!background) continue;
    RSprite &entry = caches.Backgrounds[size_t(i)];
    entry.Exists = background->Width > 0 && background->Height > 0;
    entry.VideoMemory = background->VideoMemory;
    entry.LoadOnUse = background->LoadOnUse;
    entry.Transparent = background->Transparent;
    entry.ImageWidth = background->Width;
    entry.ImageHeight = background->Height;
    // A background is a strip of one cell, and its origin stays at zero, so (x, y) is its top-left
    // corner.
    entry.ImageCount = 1;
    BuildEntry(entry, [background](int32_t) { return background->PeekImage(); });
  }
}

// The files go first, since the fresh record forgets their names. It also clears the folder and
// target, which must be set again before the caches are reused.
void FreeImageCaches() {
  RemoveStripFiles();
  Caches() = ImageCacheRecord();
}

// Unlike Entry, this also returns entries whose Exists is false. The pointer is good only until
// the caches are next built or freed.
const RSprite *SpriteImageCache(int32_t sprite) {
  auto &entries = Caches().Sprites;
  return sprite >= 0 && size_t(sprite) < entries.size() ? &entries[size_t(sprite)] : nullptr;
}

const RSprite *BackgroundImageCache(int32_t background) {
  auto &entries = Caches().Backgrounds;
  return background >= 0 && size_t(background) < entries.size() ? &entries[size_t(background)]
                                                                : nullptr;
}

void SetDrawingTarget(DDSurface *target, int32_t offsetX, int32_t offsetY) {
  ImageCacheRecord &caches = Caches();
  caches.Target = target;
  caches.OffsetX = offsetX;
  caches.OffsetY = offsetY;
}

void DrawSpriteImage(int32_t sprite, int32_t subimage, int32_t x, int32_t y, double sx, double sy) {
  DrawImage(Entry(Caches().Sprites, sprite), subimage, x, y, sx, sy, 1);
}

void DrawSpriteImageTranslucent(int32_t sprite, int32_t subimage, int32_t x, int32_t y, double sx,
                                double sy, double alpha) {
  DrawImage(Entry(Caches().Sprites, sprite), subimage, x, y, sx, sy, alpha);
}

void DrawSpriteStretched(int32_t sprite, int32_t subimage, int32_t x, int32_t y, int32_t width,
                         int32_t height) {
  DrawStretched(Entry(Caches().Sprites, sprite), subimage, x, y, width, height);
}

void DrawBackground(int32_t background, int32_t x, int32_t y, double sx, double sy) {
  DrawImage(Entry(Caches().Backgrounds, background), 0, x, y, sx, sy, 1);
}

void DrawBackgroundTranslucent(int32_t background, int32_t x, int32_t y, double sx, double sy,
                               double alpha) {
  DrawImage(Entry(Caches().Backgrounds, background), 0, x, y, sx, sy, alpha);
}

void DrawBackgroundStretched(int32_t background, int32_t x, int32_t y, int32_t width,
                             int32_t height) {
  DrawStretched(Entry(Caches().Backgrounds, background), 0, x, y, width, height);
}

void DrawBackgroundTiled(int32_t background, int32_t x, int32_t y, double sx, double sy, bool tileH,
                         bool tileV, const SurfaceRect &area) {
  ImageCacheRecord &caches = Caches();
  RSprite *entry = Entry(caches.Backgrounds, background);
  if (!entry || !caches.Target) return;
  int64_t tw = RealToInt(entry->ImageWidth * sx), th = RealToInt(entry->ImageHeight * sy);
  // Such tiles are empty, and the tiling could not advance over the area.
  if (tw <= 0 || th <= 0) return;
  // Tiles outside the target's clip rectangle would draw nothing: the loops skip them, so
  // that a large area over a small view costs only the tiles that show.
  const SurfaceRect &clip = caches.Target->ClipRect();
  // Adding the offset turns clip pixels into room coordinates, the space that the tile positions
  // and the area use.
  int64_t visibleLeft = std::max<int64_t>(clip.Left, 0) + caches.OffsetX;
  int64_t visibleRight =
      std::min<int64_t>(clip.Right, caches.Target->Width()) + int64_t(caches.OffsetX);
  int64_t visibleTop = std::max<int64_t>(clip.Top, 0) + caches.OffsetY;
  int64_t visibleBottom =
      std::min<int64_t>(clip.Bottom, caches.Target->Height()) + int64_t(caches.OffsetY);

  int64_t column = x;
  // With x 10, width 64, area from 0 and view from 200, the tiling starts at -54 and skips to 138,
  // the first tile reaching past 200.
  if (tileH) column = FirstTileReaching(TileStart(x, tw, area.Left), tw, visibleLeft);
  // A direction that is not tiled keeps its single position and is bounded only by the area's far
  // edge; the breaks below end its loop after one pass.
  int64_t columnEnd = tileH ? std::min<int64_t>(area.Right, visibleRight) : area.Right;
  int64_t rowStart = y;
  if (tileV) rowStart = FirstTileReaching(TileStart(y, th, area.Top), th, visibleTop);
  int64_t rowEnd = tileV ? std::min<int64_t>(area.Bottom, visibleBottom) : area.Bottom;
  for (; column < columnEnd; column += tw) {
    for (int64_t row = rowStart; row < rowEnd; row += th) {
      DrawImage(entry, 0, ClampToInt(column), ClampToInt(row), sx, sy, 1);
      if (!tileV) break;
    }
    if (!tileH) break;
  }
}

void DiscardSprite(int32_t sprite) {
  Discard(Entry(Caches().Sprites, sprite));
}

void RestoreSprite(int32_t sprite) {
  Restore(Entry(Caches().Sprites, sprite));
}

void DiscardBackground(int32_t background) {
  Discard(Entry(Caches().Backgrounds, background));
}

void RestoreBackground(int32_t background) {
  Restore(Entry(Caches().Backgrounds, background));
}

// Frees surface memory only; an image used again is rebuilt by its next draw from its file, or
// from the strip if that stayed in memory.
void DiscardLoadOnUseImages() {
  ImageCacheRecord &caches = Caches();
  for (auto *entries : {&caches.Sprites, &caches.Backgrounds})
    for (RSprite &entry : *entries)
      if (entry.LoadOnUse) Discard(&entry);
}
