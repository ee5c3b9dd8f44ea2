/*
 * Gives game scripts their drawing, text measuring and screen saving functions. Script arguments
 * are converted, mostly to whole pixels, and passed to the sprite, background and primitive
 * routines, while the two screen saving functions copy from the shared back buffer and write a
 * bitmap file. Files go through the secure mode check before anything is written.
 * RegisterGraphicsFunctions makes the bodies known under their script names, with argument strings
 * that must match the positions the bodies read.
 */
#include "runtime/Function_Graphics.h"

#include "Support_Stream.h"
#include "graphics/Graphics_GDI.h"
#include "graphics/Graphics_Main.h"
#include "graphics/Graphics_Sprites.h"
#include "platform/Platform.h"
#include "resources/Support_Bmp.h"
#include "runtime/Function_Arguments.h"
#include "runtime/Function_File.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Draw.h"
#include "script/Function_Registry.h"
#include "script/Function_String.h"

namespace {

// A negative subimage stands for the caller's current one.
int32_t Subimage(const CInstance *self, const RValue *args, int i) {
  // Passing -1 from an instance whose image_index is 2 draws subimage 2. Without a calling
  // instance there is no current image to take, and the negative number is passed on unchanged.
  int32_t subimage = Integer(args, i);
  return subimage < 0 && self ? RealToInt(self->image_index) : subimage;
}

// The 8-argument shapes take a box and two ray points.
using ArcRoutine = void (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
// Arc, chord and pie differ only in the routine that draws them, so the unpacking is written once
// and the routine comes in as a pointer. Arguments 0 to 3 are the box, 4 to 7 the two points.
void ArcShape(ArcRoutine routine, const RValue *args) {
  routine(Integer(args, 0), Integer(args, 1), Integer(args, 2), Integer(args, 3), Integer(args, 4),
          Integer(args, 5), Integer(args, 6), Integer(args, 7));
}

// A file that cannot be written is left alone and the game goes on.
void SaveBackBuffer(const std::string &fileName, const SurfaceRect &rect) {
  // Comes first so that a refused name is reported and nothing is copied or written.
  if (RefuseWriteInSecureMode(fileName)) return;
  DDSurface *buffer = DisplayState().BackBuffer.get();
  // Both cases mean there is no picture to copy, and the call ends without a file.
  // screen_save_part relies on this test, as it does not look at the buffer itself.
  if (!buffer || buffer->Empty()) return;
  auto bitmap = CopyToBitmap(*buffer, rect);
  // A bitmap of zero width holds no pixels, so no file is made and one that already has the name
  // is not replaced.
  if (bitmap->Width == 0) return;
  // The whole 24-bit bitmap is built in memory first and then written with a single call.
  CStream stream;
  Bmp_Write24(stream, *bitmap);
  const std::vector<uint8_t> &bytes = stream.Bytes();
  WriteWholeFile(GameFiles(), fileName, bytes.data(), bytes.size());
}

// Draws the room but does not call Present; that is left to screen_refresh, so a script can issue
// more drawing between the two.
GAME_FUNCTION(ScreenRedrawFunction) {
  DrawRoom();
}
GAME_FUNCTION(ScreenRefreshFunction) {
  Present();
}
// Red takes the lowest byte, green the next and blue the third: 255, 128, 0 gives 255 + 128 * 256
// = 33023. The sum is made in doubles, so large arguments cannot overflow an integer. Components
// are not limited to 255, and an excess runs into the next one: a red of 256 gives the same number
// as a green of 1.
GAME_FUNCTION(MakeColorFunction) {
  result.SetReal(double(Integer(args, 0)) + double(Integer(args, 1)) * 256 +
                 double(Integer(args, 2)) * 65536);
}

// Positions become whole pixels here, and the two closing ones are the horizontal and vertical
// scale, meaning the sprite's own size.
GAME_FUNCTION(DrawSpriteFunction) {
  DrawSpriteImage(Integer(args, 0), Subimage(self, args, 1), Integer(args, 2), Integer(args, 3), 1,
                  1);
}
// Scripts supply one scale, used for both axes, so proportions are kept. Separate sizes need
// draw_sprite_stretched.
GAME_FUNCTION(DrawSpriteScaledFunction) {
  double scale = Number(args, 4);
  DrawSpriteImage(Integer(args, 0), Subimage(self, args, 1), Integer(args, 2), Integer(args, 3),
                  scale, scale);
}
GAME_FUNCTION(DrawSpriteStretchedFunction) {
  DrawSpriteStretched(Integer(args, 0), Subimage(self, args, 1), Integer(args, 2), Integer(args, 3),
                      Integer(args, 4), Integer(args, 5));
}
// Scale and alpha stay reals, since fractions matter in both; only the position and image numbers
// are converted to integers.
GAME_FUNCTION(DrawSpriteTransparentFunction) {
  double scale = Number(args, 4);
  DrawSpriteImageTranslucent(Integer(args, 0), Subimage(self, args, 1), Integer(args, 2),
                             Integer(args, 3), scale, scale, Number(args, 5));
}
GAME_FUNCTION(DrawBackgroundFunction) {
  DrawBackground(Integer(args, 0), Integer(args, 1), Integer(args, 2), 1, 1);
}
GAME_FUNCTION(DrawBackgroundScaledFunction) {
  double scale = Number(args, 3);
  DrawBackground(Integer(args, 0), Integer(args, 1), Integer(args, 2), scale, scale);
}
GAME_FUNCTION(DrawBackgroundStretchedFunction) {
  DrawBackgroundStretched(Integer(args, 0), Integer(args, 1), Integer(args, 2), Integer(args, 3),
                          Integer(args, 4));
}
GAME_FUNCTION(DrawBackgroundTransparentFunction) {
  double scale = Number(args, 3);
  DrawBackgroundTranslucent(Integer(args, 0), Integer(args, 1), Integer(args, 2), scale, scale,
                            Number(args, 4));
}
// The area to fill is the whole current room, from 0, 0 to its width and height, so without a room
// nothing can be drawn. x and y set where the tiling starts, not its extent.
GAME_FUNCTION(DrawBackgroundTiledFunction) {
  const CRunningRoom *room = CurrentRoom();
  if (!room) return;
  DrawBackgroundTiled(Integer(args, 0), Integer(args, 1), Integer(args, 2), 1, 1, true, true,
                      {0, 0, room->Width, room->Height});
}

GAME_FUNCTION(DrawPixelFunction) {
  DrawPixel(Integer(args, 0), Integer(args, 1));
}
GAME_FUNCTION(DrawFillFunction) {
  DrawFloodFill(Integer(args, 0), Integer(args, 1));
}
GAME_FUNCTION(DrawLineFunction) {
  DrawLine(Integer(args, 0), Integer(args, 1), Integer(args, 2), Integer(args, 3));
}
// The third argument may be a string or a number, so its kind is looked at before use. Strings are
// drawn as they are, and numbers are first turned into text by RealToText.
GAME_FUNCTION(DrawTextFunction) {
  const RValue &value = args[2];
  DrawText(Integer(args, 0), Integer(args, 1),
           value.IsString() ? value.Str.str() : RealToText(value.Real));
}
// Turns centre and radius into the enclosing box that DrawEllipse expects. The edges are worked
// out in reals and converted last: x = 10.5 with r = 2.5 gives exactly 8 and 13, which converting
// x and r beforehand could not.
GAME_FUNCTION(DrawCircleFunction) {
  double x = Number(args, 0), y = Number(args, 1), r = Number(args, 2);
  DrawEllipse(RealToInt(x - r), RealToInt(y - r), RealToInt(x + r), RealToInt(y + r));
}
GAME_FUNCTION(DrawEllipseFunction) {
  DrawEllipse(Integer(args, 0), Integer(args, 1), Integer(args, 2), Integer(args, 3));
}
GAME_FUNCTION(DrawRectangleFunction) {
  DrawRectangle(Integer(args, 0), Integer(args, 1), Integer(args, 2), Integer(args, 3));
}
GAME_FUNCTION(DrawRoundRectFunction) {
  DrawRoundRect(Integer(args, 0), Integer(args, 1), Integer(args, 2), Integer(args, 3));
}
// The six numbers are read as three x, y pairs, in order, and drawn as a polygon with three
// corners.
GAME_FUNCTION(DrawTriangleFunction) {
  DrawPolygon({{Integer(args, 0), Integer(args, 1)},
               {Integer(args, 2), Integer(args, 3)},
               {Integer(args, 4), Integer(args, 5)}});
}
GAME_FUNCTION(DrawArcFunction) {
  ArcShape(DrawArc, args);
}
GAME_FUNCTION(DrawChordFunction) {
  ArcShape(DrawChord, args);
}
GAME_FUNCTION(DrawPieFunction) {
  ArcShape(DrawPie, args);
}
// The last argument is converted to an integer and compared with 0, so a negative number counts as
// yes too. This is not the 0.5 test that the game functions use for flags.
GAME_FUNCTION(DrawButtonFunction) {
  DrawButton(Integer(args, 0), Integer(args, 1), Integer(args, 2), Integer(args, 3),
             Integer(args, 4) != 0);
}
GAME_FUNCTION(StringWidthFunction) {
  result.SetReal(TextWidth(args[0].Str));
}
GAME_FUNCTION(StringHeightFunction) {
  result.SetReal(TextHeight(args[0].Str));
}
// Gamma ramps belong to exclusive full screen on a device that offers them; the platform's
// windows draw through the desktop compositor, which offers none.
GAME_FUNCTION(ScreenGammaFunction) {}
// The buffer is fetched here for its size, which gives the rectangle of the full picture.
// SaveBackBuffer looks it up and tests it again because it is also called without this step.
GAME_FUNCTION(ScreenSaveFunction) {
  const DDSurface *buffer = DisplayState().BackBuffer.get();
  if (buffer) SaveBackBuffer(args[0].Str, {0, 0, buffer->Width(), buffer->Height()});
}
// The four numbers are left, top, right and bottom edges, not a width and height: left 10 with
// right 110 asks for 100 columns, in line with the 0 to Width used for the full screen.
GAME_FUNCTION(ScreenSavePartFunction) {
  SaveBackBuffer(args[0].Str,
                 {Integer(args, 1), Integer(args, 2), Integer(args, 3), Integer(args, 4)});
}

}  // namespace

// Many coordinates are declared real although the bodies turn them into integers; scripts can
// therefore pass fractional positions such as an instance's x, and the conversion happens in one
// place.
void RegisterGraphicsFunctions() {
  RegisterFunction("screen_redraw", ScreenRedrawFunction, "", "none");
  RegisterFunction("screen_refresh", ScreenRefreshFunction, "", "none");
  RegisterFunction("make_color", MakeColorFunction, "red:integer green:integer blue:integer",
                   "color");
  RegisterFunction("draw_sprite", DrawSpriteFunction,
                   "sprite:sprite subimage:integer x:real y:real", "none");
  RegisterFunction("draw_sprite_scaled", DrawSpriteScaledFunction,
                   "sprite:sprite subimage:integer x:real y:real scale:real", "none");
  RegisterFunction("draw_sprite_stretched", DrawSpriteStretchedFunction,
                   "sprite:sprite subimage:integer x:real y:real width:real height:real", "none");
  RegisterFunction("draw_sprite_transparent", DrawSpriteTransparentFunction,
                   "sprite:sprite subimage:integer x:real y:real scale:real alpha:real", "none");
  RegisterFunction("draw_background", DrawBackgroundFunction, "background:background x:real y:real",
                   "none");
  RegisterFunction("draw_background_scaled", DrawBackgroundScaledFunction,
                   "background:background x:real y:real scale:real", "none");
  RegisterFunction("draw_background_stretched", DrawBackgroundStretchedFunction,
                   "background:background x:real y:real width:real height:real", "none");
  RegisterFunction("draw_background_transparent", DrawBackgroundTransparentFunction,
                   "background:background x:real y:real scale:real alpha:real", "none");
  RegisterFunction("draw_background_tiled", DrawBackgroundTiledFunction,
                   "background:background x:real y:real", "none");
  RegisterFunction("draw_pixel", DrawPixelFunction, "x:real y:real", "none");
  RegisterFunction("draw_fill", DrawFillFunction, "x:real y:real", "none");
  RegisterFunction("draw_line", DrawLineFunction, "x1:real y1:real x2:real y2:real", "none");
  // The type value, unlike text, admits both strings and numbers, which the body of draw_text
  // depends on.
  RegisterFunction("draw_text", DrawTextFunction, "x:real y:real value:value", "none");
  RegisterFunction("draw_circle", DrawCircleFunction, "x:real y:real r:real", "none");
  RegisterFunction("draw_ellipse", DrawEllipseFunction, "x1:real y1:real x2:real y2:real", "none");
  RegisterFunction("draw_rectangle", DrawRectangleFunction, "x1:real y1:real x2:real y2:real",
                   "none");
  RegisterFunction("draw_roundrect", DrawRoundRectFunction, "x1:real y1:real x2:real y2:real",
                   "none");
  RegisterFunction("draw_triangle", DrawTriangleFunction,
                   "x1:real y1:real x2:real y2:real x3:real y3:real", "none");
  RegisterFunction("draw_arc", DrawArcFunction,
                   "x1:real y1:real x2:real y2:real x3:real y3:real x4:real y4:real", "none");
  RegisterFunction("draw_chord", DrawChordFunction,
                   "x1:real y1:real x2:real y2:real x3:real y3:real x4:real y4:real", "none");
  RegisterFunction("draw_pie", DrawPieFunction,
                   "x1:real y1:real x2:real y2:real x3:real y3:real x4:real y4:real", "none");
  RegisterFunction("draw_button", DrawButtonFunction, "x1:real y1:real x2:real y2:real up:flag",
                   "none");
  RegisterFunction("string_width", StringWidthFunction, "string:text", "real");
  RegisterFunction("string_height", StringHeightFunction, "string:text", "real");
  // Registered although its body is empty, so games that call it still find the function and carry
  // on.
  RegisterFunction("screen_gamma", ScreenGammaFunction, "red:real green:real blue:real", "none");
  RegisterFunction("screen_save", ScreenSaveFunction, "fname:text", "none");
  RegisterFunction("screen_save_part", ScreenSavePartFunction,
                   "fname:text left:integer top:integer right:integer bottom:integer", "none");
}
