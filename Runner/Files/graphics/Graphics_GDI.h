#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics_DDraw.h"
#include "resources/Support_Picture.h"

// Font style bits.
constexpr int32_t FontBold = 1, FontItalic = 2, FontUnderline = 4, FontStrikeOut = 8;

// The drawing state that the drawing variables and actions change. Kept for the whole run:
// room changes and restarts do not reset it.
struct DrawingStateRecord {
  int32_t BrushColor = 0xFFFFFF;
  int32_t BrushStyle = 1;  // 0 hollow, 1 solid, 2..7 hatches
  int32_t PenColor = 0;
  int32_t PenSize = 1;
  std::string FontName = "Arial";
  int32_t FontSize = 10;
  int32_t FontColor = 0;
  int32_t FontStyle = 0;  // the style bits above
  double FontAngle = 0;
  int32_t FontAlign = 0;  // 0 left, 1 centre, 2 right
};
DrawingStateRecord &DrawingState();

// The font of the drawing actions: name, size and colour, then exactly the flagged styles.
void SetDrawingFont(const std::string &name, int32_t size, int32_t color, bool bold, bool italic,
                    bool underline, bool strikeOut);

// The surface primitives draw onto and the room position shown at its (0, 0); the display
// sets it with the selected view region. Without a target every primitive does nothing.
void SetPrimitiveTarget(DDSurface *target, int32_t offsetX, int32_t offsetY);

// Primitives in room coordinates, clipped to the target's clip rectangle. A box is
// (x1, y1) to (x2, y2) with the right and bottom edges outside the shape, in either order.
struct DrawPoint {
  int32_t X = 0, Y = 0;
};
void DrawPixel(int32_t x, int32_t y);
// Fills the 4-connected area of the colour found at (x, y), within the clip rectangle.
void DrawFloodFill(int32_t x, int32_t y);
// The end pixel is left out, so that lines joined end to start draw each pixel once.
void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DrawRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DrawRoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DrawEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DrawPolygon(const std::vector<DrawPoint> &points);
// The part of the ellipse in the box counter-clockwise from the ray towards (x3, y3) to
// the ray towards (x4, y4); the whole ellipse when both rays are one.
void DrawArc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4);
void DrawChord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
               int32_t y4);
void DrawPie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4);
// A raised button, or a pressed one when `pressed`.
void DrawButton(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool pressed);
// One line of text, its top-left at (x, y) before alignment and rotation.
void DrawText(int32_t x, int32_t y, const std::string &text);
// In pixels in the current font; 1 without a target.
int32_t TextWidth(const std::string &text);
int32_t TextHeight(const std::string &text);

// A rectangle of the surface's pixels; parts outside it are black. Empty for an empty
// rectangle or one too large for a surface.
std::unique_ptr<Bitmap24> CopyToBitmap(DDSurface &surface, const SurfaceRect &rect);
