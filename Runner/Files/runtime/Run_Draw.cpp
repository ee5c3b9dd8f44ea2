#include "runtime/Run_Draw.h"

#include <algorithm>

#include "Game_Data.h"
#include "Support_Math.h"
#include "graphics/Graphics_Main.h"
#include "graphics/Graphics_Sprites.h"
#include "runtime/Event_Main.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Game.h"
#include "runtime/Run_State.h"

namespace {

// Moves a view that follows an object so that the object's first instance stays inside
// the borders, within the room and at most the view's speed per frame.
void FollowObject(const CRunningRoom &room, CView &view) {
  // The first in the room's own (depth) order, which a redraw in the middle of a step may
  // have changed since the per-object lists were last rebuilt.
  const CInstance *target = nullptr;
  for (int i = 0, count = room.InstanceCount(); i < count && !target; ++i) {
    const CInstance *instance = room.InstanceAt(i);
    if (!instance->Destroyed && instance->object_index == view.Object) target = instance;
  }
  if (!target) return;
  // Code may set every view variable to the ends of the 32-bit range: the edges saturate
  // there instead of wrapping around.
  auto follow = [](int32_t at, int32_t size, int32_t low, int32_t high, int32_t border,
                   int32_t roomSize, int32_t speed) {
    int32_t next = at;
    int32_t lowest = SaturatingDifference(low, border), highest = SaturatingSum(high, border);
    if (lowest < at) next = lowest;
    if (highest > SaturatingSum(at, size)) next = SaturatingDifference(highest, size);
    if (next < 0) next = 0;
    if (SaturatingSum(next, size) > roomSize) next = SaturatingDifference(roomSize, size);
    if (speed >= 0) {
      if (next < at && SaturatingDifference(at, next) > speed) next = at - speed;
      if (next > at && SaturatingDifference(next, at) > speed) next = at + speed;
    }
    return next;
  };
  view.Left = follow(view.Left, view.Width, target->bbox_left, target->bbox_right, view.HBorder,
                     room.Width, view.HSpeed);
  view.Top = follow(view.Top, view.Height, target->bbox_top, target->bbox_bottom, view.VBorder,
                    room.Height, view.VSpeed);
}

void UpdateViews(CRunningRoom &room) {
  const CGameData &game = CurrentGame();
  for (CView &view : room.Views)
    if (view.Visible && game.Objects.Exists(view.Object)) FollowObject(room, view);
  for (int i = 0; i < RoomViewCount; ++i) {
    const CView &view = room.Views[size_t(i)];
    ClearViewRegion(i);
    if (view.Visible)
      DefineViewRegion(i, view.X, view.Y, view.Width, view.Height, view.Left, view.Top);
  }
}

// Background or foreground layers over the area (room coordinates).
void DrawLayers(const CRunningRoom &room, bool foreground, const SurfaceRect &area) {
  for (const CRoom::CBackground &layer : room.Backgrounds) {
    if (!layer.Visible || layer.Foreground != foreground) continue;
    DrawBackgroundTiled(layer.Index, RealToInt(layer.X), RealToInt(layer.Y), 1, 1, layer.HTiled,
                        layer.VTiled, area);
  }
}

// The layers, then the instances in list order by their draw event or their sprite, then
// the foregrounds. The count is taken once: instances that draw events create wait for
// the next frame.
void DrawContents(CRunningRoom &room, const SurfaceRect &area) {
  DrawLayers(room, false, area);
  for (int i = 0, count = room.InstanceCount(); i < count; ++i) {
    CInstance *instance = room.InstanceAt(i);
    if (!instance || instance->Destroyed || !instance->visible) continue;
    if (instance->HasEvent[ev_draw]) {
      PerformEvent(instance, instance, ev_draw, 0);
    } else {
      double image = instance->image_single >= 0 ? instance->image_single : instance->image_index;
      DrawSpriteImage(instance->sprite_index, RealToInt(image), RealToInt(instance->x),
                      RealToInt(instance->y), instance->image_scale, instance->image_scale);
    }
  }
  DrawLayers(room, true, area);
}

}  // namespace

void DrawRoom() {
  CRunningRoom *room = CurrentRoom();
  if (!room) return;
  if (room->ViewsEnabled) {
    UpdateViews(*room);
  } else {
    // The regions describe the picture on the screen: views of an earlier room of the same
    // screen size, or views switched off, must no longer map the mouse.
    for (int i = 0; i < RoomViewCount; ++i) ClearViewRegion(i);
  }
  room->SortByDepth();
  const RunStateRecord &run = RunState();
  if (run.TransitionKind != 0) HoldShownPicture();
  FillBackBuffer(room->BackgroundShowColor, room->BackgroundColor);
  DisplayStateRecord &display = DisplayState();
  if (room->ViewsEnabled) {
    for (int i = 0; i < RoomViewCount; ++i) {
      const CView &view = room->Views[size_t(i)];
      if (!view.Visible) continue;
      display.ViewCurrent = i;
      SelectViewRegion(i);
      DrawContents(*room, SurfaceRect{view.Left, view.Top, SaturatingSum(view.Left, view.Width),
                                      SaturatingSum(view.Top, view.Height)});
      SelectViewRegion(-1);
    }
  } else {
    display.ViewCurrent = 0;
    DrawContents(*room, SurfaceRect{0, 0, room->Width, room->Height});
  }
  SetWindowCaption(RoomCaption());
  PresentWithTransition(run.TransitionKind, run.TransitionTime, run.TransitionSteps);
  display.ViewCurrent = 0;
}

std::string RoomCaption() {
  CRunningRoom *room = CurrentRoom();
  std::string caption = room ? room->Caption : std::string();
  if (CurrentGame().Settings.ShowScoreInCaption) {
    const RunStateRecord &state = RunState();
    caption += "     Score: " + std::to_string(state.Score);
    if (state.Lives >= 0) caption += "  Lives: " + std::to_string(state.Lives);
  }
  return caption;
}

void SetRoomScreenSize() {
  CRunningRoom *room = CurrentRoom();
  if (!room) return;
  if (!room->ViewsEnabled) {
    SetScreenSize(room->Width, room->Height);
    return;
  }
  int32_t width = 8, height = 8;
  for (const CView &view : room->Views) {
    if (!view.Visible) continue;
    width = std::max(width, SaturatingSum(view.X, view.Width));
    height = std::max(height, SaturatingSum(view.Y, view.Height));
  }
  SetScreenSize(width, height);
}
