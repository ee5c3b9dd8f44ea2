#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/Graphics_DDraw.h"
#include "resources/Support_Bitmap24.h"

struct CGameData;

// The images of one sprite or background, composed into one strip: image j sits at column
// j mod PerRow and row j div PerRow. The strip stays in memory, or for a load-on-use
// resource in a file of the image folder, and the surface is made from it when needed.
struct RSprite {
  bool Exists = false;  // the resource exists with a positive size and image count
  bool Built = false;   // the surface holds the images
  bool LoadOnUse = false;
  std::string FileName;  // the strip's file, for a load-on-use resource
  bool VideoMemory = false;
  bool Transparent = false;
  std::unique_ptr<Bitmap24> Strip;
  int32_t ImageCount = 0;
  int32_t PerRow = 1;
  int32_t ImageWidth = 0, ImageHeight = 0;
  int32_t OriginX = 0, OriginY = 0;
  std::unique_ptr<DDSurface> Surface;
};

// Where load-on-use strips are written: the game's private temporary folder. Without
// one (or when a file cannot be written) such strips stay in memory.
void SetImageFolder(const std::string &folder);
// Makes an entry for every sprite and background of the game; the surfaces of resources
// that are not load on use are made at once.
void BuildImageCaches(const CGameData &game);
// Frees every entry, removes the strip files, and forgets the folder and the target.
void FreeImageCaches();

// The entries, for those that inspect them; none for an index outside the arrays.
const RSprite *SpriteImageCache(int32_t sprite);
const RSprite *BackgroundImageCache(int32_t background);

// The surface that images are drawn onto, and the room position shown at its (0, 0).
// Without a target nothing is drawn.
void SetDrawingTarget(DDSurface *target, int32_t offsetX, int32_t offsetY);

// Subimage n is image n mod the image count, with the sign of n: a negative remainder
// names no image and draws nothing. Positions are in room coordinates; the sprite's origin
// lands on (x, y). A scale of 0 or below draws nothing.
void DrawSpriteImage(int32_t sprite, int32_t subimage, int32_t x, int32_t y, double sx, double sy);
void DrawSpriteImageTranslucent(int32_t sprite, int32_t subimage, int32_t x, int32_t y, double sx,
                                double sy, double alpha);
void DrawSpriteStretched(int32_t sprite, int32_t subimage, int32_t x, int32_t y, int32_t width,
                         int32_t height);
void DrawBackground(int32_t background, int32_t x, int32_t y, double sx, double sy);
void DrawBackgroundTranslucent(int32_t background, int32_t x, int32_t y, double sx, double sy,
                               double alpha);
void DrawBackgroundStretched(int32_t background, int32_t x, int32_t y, int32_t width,
                             int32_t height);
// Tiles start from (x, y) repeated by the scaled size in the tiled directions, from the
// first tile that reaches into `area` (room coordinates) to the last that starts inside it.
void DrawBackgroundTiled(int32_t background, int32_t x, int32_t y, double sx, double sy, bool tileH,
                         bool tileV, const SurfaceRect &area);

// Discarding frees an entry's surface; restoring, or the next draw, makes it again.
void DiscardSprite(int32_t sprite);
void RestoreSprite(int32_t sprite);
void DiscardBackground(int32_t background);
void RestoreBackground(int32_t background);
// Every load-on-use sprite and background, at each room end.
void DiscardLoadOnUseImages();
