#pragma once

#include <cstdint>
#include <string>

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
