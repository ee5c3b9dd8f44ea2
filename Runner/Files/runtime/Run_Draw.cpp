#include "runtime/Run_Draw.h"

#include <algorithm>

#include "Game_Data.h"
#include "graphics/Graphics_Main.h"
#include "runtime/Event_Main.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Game.h"
#include "runtime/Run_State.h"

namespace {

// The instances of the area, in list order: a draw event where the object has one.
void DrawContents(CRunningRoom &room) {
  for (int i = 0, count = room.InstanceCount(); i < count; ++i) {
    CInstance *instance = room.InstanceAt(i);
    if (!instance || instance->Destroyed || !instance->visible) continue;
    if (instance->HasEvent[ev_draw]) PerformEvent(instance, instance, ev_draw, 0);
  }
}

}  // namespace

void DrawRoom() {
  CRunningRoom *room = CurrentRoom();
  if (!room) return;
  room->SortByDepth();
  if (room->ViewsEnabled) {
    for (int view = 0; view < RoomViewCount; ++view) {
      if (!room->Views[size_t(view)].Visible) continue;
      DisplayState().ViewCurrent = view;
      DrawContents(*room);
    }
  } else {
    DisplayState().ViewCurrent = 0;
    DrawContents(*room);
  }
  SetWindowCaption(RoomCaption());
  DisplayState().ViewCurrent = 0;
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
    width = std::max(width, view.X + view.Width);
    height = std::max(height, view.Y + view.Height);
  }
  SetScreenSize(width, height);
}
