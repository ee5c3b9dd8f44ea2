// The drawing actions: images, text, shapes, the font and the colours. They draw on the
// current drawing target, so they are meant for draw events.

#include <algorithm>

#include "Game_Data.h"
#include "graphics/Graphics_GDI.h"
#include "graphics/Graphics_Main.h"
#include "graphics/Graphics_Sprites.h"
#include "runtime/Action_Arguments.h"
#include "runtime/Event_Main.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Game.h"
#include "script/Code_Code.h"

namespace {

using Args = ActionArguments;

// 36: a negative image means the instance's fixed one, and without that its current one.
bool DrawSpriteAction(CInstance *self, CInstance *other, const CAction &action) {
  // All four arguments are evaluated before the sprite is checked, so their expressions run, with
  // any side effects, even when nothing is drawn.
  Args args(self, other, action);
  int32_t sprite = args.Integer(0);
  double x = args.X(1), y = args.Y(2);
  int32_t image = args.Integer(3);
  // The second test looks at the outcome of the first. An argument of -1 with image_single 2 draws
  // image 2; with image_single -1 it goes on to image_index. An argument of 0 or more skips both.
  if (image < 0) image = RealToInt(self->image_single);
  if (image < 0) image = RealToInt(self->image_index);
  if (!CurrentGame().Sprites.Exists(sprite)) {
    // A missing sprite is reported and the action still returns true, as it does after a drawing.
    ReportError("Trying to draw a non-existing sprite: " + std::to_string(sprite), false);
    return true;
  }
  DrawSpriteImage(sprite, image, RealToInt(x), RealToInt(y), 1, 1);
  return true;
}

// 54: placed in the room, and tiled over the room when asked.
bool DrawBackgroundAction(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  int32_t background = args.Integer(0);
  double x = args.X(1), y = args.Y(2);
  bool tiled = args.YesNo(3);
  if (!CurrentGame().Backgrounds.Exists(background)) {
    ReportError("Trying to draw a non-existing background: " + std::to_string(background), false);
    return true;
  }
  const CRunningRoom *room = CurrentRoom();
  DisplayStateRecord &display = DisplayState();
  DDSurface *buffer = display.BackBuffer.get();
  // The room gives the size and the buffer the clip rectangle used below, so without either there
  // is nothing to draw and the action ends quietly, with no error.
  if (!room || !buffer) return true;
  // Clipped to the room for the one drawing: a view may show more than the room.
  const SurfaceRect port = buffer->ClipRect();
  // The room's top left corner in buffer coordinates: an OffsetX of 50 puts the room's left edge
  // at -50. The 64-bit type keeps the negation and the added width and height from overflowing.
  const int64_t left = -int64_t(display.OffsetX), top = -int64_t(display.OffsetY);
  // The new clip is the overlap of the old one and the room. With a clip from 0 to 640, an offset
  // of 50 and a room 400 wide, the left is max(0, -50) = 0 and the right min(640, 350) = 350.
  // Taking the overlap, not just the room, keeps the drawing inside the clip that was already set.
  buffer->SetClipRect({int32_t(std::max<int64_t>(port.Left, left)),
                       int32_t(std::max<int64_t>(port.Top, top)),
                       int32_t(std::min<int64_t>(port.Right, left + room->Width)),
                       int32_t(std::min<int64_t>(port.Bottom, top + room->Height))});
  DrawBackgroundTiled(background, RealToInt(x), RealToInt(y), 1, 1, tiled, tiled,
                      {0, 0, room->Width, room->Height});
  // The saved clip must come back on every path after the change above; a return added in between
  // would leave later drawings cut to the room.
  buffer->SetClipRect(port);
  return true;
}

bool DrawTextAction(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // The text is evaluated only when it starts with a quote, and before the position, so its side
  // effects come first.
  std::string text = args.MessageText(0);
  double x = args.X(1), y = args.Y(2);
  DrawText(RealToInt(x), RealToInt(y), text);
  return true;
}

bool SetFontAction(CInstance *self, CInstance *other, const CAction &action) {
  Args args(self, other, action);
  // The font name is used as stored, with no evaluation, while the size, the colour and the four
  // style choices are expressions. Each style is on above 0.5.
  SetDrawingFont(args.RawText(0), args.Integer(1), args.Integer(2), args.YesNo(3), args.YesNo(4),
                 args.YesNo(5), args.YesNo(6));
  return true;
}

// 44 to 46: a box or a line, both corners relative to the instance.
template <void (*Shape)(int32_t, int32_t, int32_t, int32_t)>
bool BoxAction(CInstance *self, CInstance *other, const CAction &action) {
  // The shape is a template parameter, not an argument, so each use becomes a plain function with
  // the signature the other actions have and can be registered like them.
  Args args(self, other, action);
  // With the relative flag each corner is moved by the instance's position: at (100, 50) the
  // arguments 0, 0, 32, 16 give the corners (100, 50) and (132, 66). The second corner is not an
  // offset from the first.
  double x1 = args.X(0), y1 = args.Y(1), x2 = args.X(2), y2 = args.Y(3);
  Shape(RealToInt(x1), RealToInt(y1), RealToInt(x2), RealToInt(y2));
  return true;
}

bool BrushColorAction(CInstance *self, CInstance *other, const CAction &action) {
  // The colour is kept in the shared drawing state, so it outlasts this action and this instance
  // until something sets it again.
  DrawingState().BrushColor = Args(self, other, action).Integer(0);
  return true;
}

bool PenColorAction(CInstance *self, CInstance *other, const CAction &action) {
  DrawingState().PenColor = Args(self, other, action).Integer(0);
  return true;
}

}  // namespace

void RegisterDrawingActions() {
  RegisterAction(36, false, true, DrawSpriteAction, "Draw an image of a sprite",
                 "sprite:sprite x:real y:real image:integer");
  RegisterAction(54, false, false, DrawBackgroundAction, "Draw a background",
                 "background:background x:real y:real tiled:flag");
  RegisterAction(37, false, true, DrawTextAction, "Draw a text", "text:message x:real y:real");
  // The name is declared literal to match RawText in SetFontAction; the other six are evaluated
  // there.
  RegisterAction(
      38, false, false, SetFontAction, "Set the font",
      "name:literal size:integer color:color bold:flag italic:flag underline:flag strikeout:flag");
  // The three shapes share one argument list because they share BoxAction; a change to its indexes
  // affects all of them.
  RegisterAction(44, false, true, BoxAction<DrawRectangle>, "Draw a rectangle",
                 "x1:real y1:real x2:real y2:real");
  RegisterAction(45, false, true, BoxAction<DrawEllipse>, "Draw an ellipse",
                 "x1:real y1:real x2:real y2:real");
  RegisterAction(46, false, true, BoxAction<DrawLine>, "Draw a line",
                 "x1:real y1:real x2:real y2:real");
  RegisterAction(47, false, false, BrushColorAction, "Set the fill color", "color:color");
  RegisterAction(48, false, false, PenColorAction, "Set the line color", "color:color");
}
