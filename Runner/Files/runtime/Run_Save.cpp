#include "runtime/Run_Save.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "Game_Data.h"
#include "Support_Stream.h"
#include "platform/Platform.h"
#include "runtime/Function_File.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Draw.h"
#include "runtime/Run_Game.h"
#include "runtime/Run_Input.h"
#include "runtime/Run_State.h"
#include "script/Code_State.h"
#include "script/Code_Variable.h"

namespace {

constexpr int32_t SaveVersion = 400;

// A file that cannot be used for a reason of its own shape rather than of its origin.
class DamagedSave : public StreamError {
 public:
  DamagedSave() : StreamError("damaged save file") {}
};

void Tell(const std::string &message) {
  if (!CurrentGame().Settings.ExclusiveMode) ShowMessage(message);
}

void WriteInstance(CStream &stream, const CInstance &instance) {
  stream.WriteInt(instance.id);
  stream.WriteInt(instance.sprite_index);
  stream.WriteInt(instance.image_number);
  for (double value :
       {instance.image_index, instance.image_single, instance.image_speed, instance.image_scale})
    stream.WriteReal(value);
  stream.WriteInt(instance.mask_index);
  stream.WriteReal(instance.depth);
  stream.WriteBool(instance.Precise);
  for (double value :
       {instance.x, instance.y, instance.xstart, instance.ystart, instance.xprevious,
        instance.yprevious, instance.Direction(), instance.Speed(), instance.friction,
        instance.gravity_direction, instance.gravity, instance.hspeed, instance.vspeed})
    stream.WriteReal(value);
  for (int32_t edge :
       {instance.bbox_left, instance.bbox_right, instance.bbox_top, instance.bbox_bottom})
    stream.WriteInt(edge);
  stream.WriteBool(instance.visible);
  stream.WriteBool(instance.solid);
  stream.WriteBool(instance.persistent);
  stream.WriteInt(instance.object_index);
  for (int32_t alarm : instance.alarm) stream.WriteInt(alarm);
  stream.WriteBool(instance.Destroyed);
  for (bool has : instance.HasEvent) stream.WriteBool(has);
  instance.LocalVars.Write(stream);
}

// A variable list, after checking its version: the list's own reader would go on with an
// empty list and the rest of the file out of step.
void ReadVariables(CStream &stream, CVariableList &variables) {
  size_t start = stream.Position();
  if (stream.ReadInt() != SaveVersion) throw DamagedSave();
  stream.Seek(start);
  variables.Read(stream);
}

std::unique_ptr<CInstance> ReadInstance(CStream &stream) {
  auto instance = std::make_unique<CInstance>();
  CInstance &i = *instance;
  i.id = stream.ReadInt();
  i.sprite_index = stream.ReadInt();
  i.image_number = stream.ReadInt();
  for (double *field : {&i.image_index, &i.image_single, &i.image_speed, &i.image_scale})
    *field = stream.ReadReal();
  i.mask_index = stream.ReadInt();
  i.depth = stream.ReadReal();
  i.Precise = stream.ReadBool();
  for (double *field : {&i.x, &i.y, &i.xstart, &i.ystart, &i.xprevious, &i.yprevious})
    *field = stream.ReadReal();
  double direction = stream.ReadReal(), speed = stream.ReadReal();
  for (double *field : {&i.friction, &i.gravity_direction, &i.gravity}) *field = stream.ReadReal();
  double h = stream.ReadReal();
  i.SetMotionAsStored(direction, speed, h, stream.ReadReal());
  for (int32_t *edge : {&i.bbox_left, &i.bbox_right, &i.bbox_top, &i.bbox_bottom})
    *edge = stream.ReadInt();
  i.visible = stream.ReadBool();
  i.solid = stream.ReadBool();
  i.persistent = stream.ReadBool();
  i.object_index = stream.ReadInt();
  i.ObjectRef = CurrentGame().Objects.Get(i.object_index);
  for (int32_t &alarm : i.alarm) alarm = stream.ReadInt();
  i.Destroyed = stream.ReadBool();
  for (bool &has : i.HasEvent) has = stream.ReadBool();
  ReadVariables(stream, i.LocalVars);
  return instance;
}

void WriteRoom(CStream &stream, const CRunningRoom &room) {
  stream.WriteInt(SaveVersion);
  stream.WriteString(room.Caption);
  stream.WriteInt(room.Width);
  stream.WriteInt(room.Height);
  stream.WriteInt(room.Reserved1);
  stream.WriteInt(room.Reserved2);
  stream.WriteInt(room.Speed);
  stream.WriteBool(room.Persistent);
  stream.WriteInt(room.BackgroundColor);
  stream.WriteBool(room.BackgroundShowColor);
  stream.WriteInt(RoomLayerCount);
  for (const CRoom::CBackground &layer : room.Backgrounds) {
    stream.WriteBool(layer.Visible);
    stream.WriteBool(layer.Foreground);
    stream.WriteInt(layer.Index);
    stream.WriteReal(layer.X);
    stream.WriteReal(layer.Y);
    stream.WriteBool(layer.HTiled);
    stream.WriteBool(layer.VTiled);
    stream.WriteReal(layer.HSpeed);
    stream.WriteReal(layer.VSpeed);
  }
  stream.WriteBool(room.ViewsEnabled);
  stream.WriteInt(RoomViewCount);
  for (const CView &view : room.Views) {
    stream.WriteBool(view.Visible);
    for (int32_t value : {view.Left, view.Top, view.Width, view.Height, view.X, view.Y,
                          view.HBorder, view.VBorder, view.HSpeed, view.VSpeed, view.Object})
      stream.WriteInt(value);
  }
  stream.WriteInt(room.InstanceCount());
  for (int i = 0; i < room.InstanceCount(); ++i) WriteInstance(stream, *room.InstanceAt(i));
}

std::unique_ptr<CRunningRoom> ReadRoom(CStream &stream) {
  int objectCount = CurrentGame().Objects.Count();
  auto room = std::make_unique<CRunningRoom>(objectCount);
  if (stream.ReadInt() != SaveVersion) throw DamagedSave();
  room->Caption = stream.ReadString();
  room->Width = stream.ReadInt();
  room->Height = stream.ReadInt();
  room->Reserved1 = stream.ReadInt();
  room->Reserved2 = stream.ReadInt();
  room->Speed = stream.ReadInt();
  room->Persistent = stream.ReadBool();
  room->BackgroundColor = stream.ReadInt();
  room->BackgroundShowColor = stream.ReadBool();
  if (stream.ReadInt() != RoomLayerCount) throw DamagedSave();
  for (CRoom::CBackground &layer : room->Backgrounds) {
    layer.Visible = stream.ReadBool();
    layer.Foreground = stream.ReadBool();
    layer.Index = stream.ReadInt();
    layer.X = stream.ReadReal();
    layer.Y = stream.ReadReal();
    layer.HTiled = stream.ReadBool();
    layer.VTiled = stream.ReadBool();
    layer.HSpeed = stream.ReadReal();
    layer.VSpeed = stream.ReadReal();
  }
  room->ViewsEnabled = stream.ReadBool();
  if (stream.ReadInt() != RoomViewCount) throw DamagedSave();
  for (CView &view : room->Views) {
    view.Visible = stream.ReadBool();
    for (int32_t *value : {&view.Left, &view.Top, &view.Width, &view.Height, &view.X, &view.Y,
                           &view.HBorder, &view.VBorder, &view.HSpeed, &view.VSpeed, &view.Object})
      *value = stream.ReadInt();
  }
  int32_t count = stream.ReadInt();
  if (count < 0) throw DamagedSave();
  // One by one: a count larger than the file ends in a stream error, not a huge allocation.
  for (int32_t i = 0; i < count; ++i) room->AddInstance(ReadInstance(stream));
  room->RebuildObjectLists(objectCount);
  return room;
}

// Everything a saved game holds, read completely before any of it is used.
struct SavedGame {
  int32_t RoomIndex = 0;
  int32_t TransitionKind = 0, TransitionTime = 0, TransitionSteps = 0;
  int32_t Score = 0, Lives = 0;
  CVariableList Globals;
  std::vector<std::unique_ptr<CRunningRoom>> Rooms;
};

void ReadRest(CStream &stream, SavedGame &saved) {
  saved.RoomIndex = stream.ReadInt();
  saved.TransitionKind = stream.ReadInt();
  saved.TransitionTime = stream.ReadInt();
  saved.TransitionSteps = stream.ReadInt();
  saved.Score = stream.ReadInt();
  saved.Lives = stream.ReadInt();
  ReadVariables(stream, saved.Globals);
  int roomCount = CurrentGame().Rooms.Count();
  saved.Rooms.resize(size_t(roomCount));
  for (int index = 0; index < roomCount; ++index)
    if (stream.ReadBool()) saved.Rooms[size_t(index)] = ReadRoom(stream);
  // The file holds no room count: bytes left over, or a current room that was not saved,
  // mean a file of another shape.
  if (stream.Remaining() != 0) throw DamagedSave();
  if (saved.RoomIndex < 0 || saved.RoomIndex >= roomCount || !saved.Rooms[size_t(saved.RoomIndex)])
    throw DamagedSave();
}

}  // namespace

std::string QuickSaveFileName() {
  return "_save" + std::to_string(CurrentGame().GameId) + ".sav";
}

bool SaveGame(const std::string &fileName) {
  if (RefuseWriteInSecureMode(fileName)) return false;
  const RunStateRecord &state = RunState();
  CStream stream;
  stream.WriteInt(SaveVersion);
  stream.WriteInt(CurrentGame().GameId);
  stream.WriteInt(CurrentRoomIndex());
  stream.WriteInt(state.TransitionKind);
  stream.WriteInt(state.TransitionTime);
  stream.WriteInt(state.TransitionSteps);
  stream.WriteInt(state.Score);
  stream.WriteInt(state.Lives);
  GlobalVariables().Write(stream);
  const auto &rooms = RunningRooms();
  for (int index = 0; index < CurrentGame().Rooms.Count(); ++index) {
    const CRunningRoom *room = size_t(index) < rooms.size() ? rooms[size_t(index)].get() : nullptr;
    stream.WriteBool(room != nullptr);
    if (room) WriteRoom(stream, *room);
  }
  std::string error;
  if (stream.SaveToFile(fileName, &error)) return true;
  Tell("Cannot save the game to " + fileName + ".");
  // The dialog names the file as the game did; a terminal learns which folder and why.
  std::error_code ignored;
  std::string folder = std::filesystem::absolute(fileName, ignored).parent_path().string();
  std::fprintf(stderr, "%s: cannot save the game in %s: %s\n", program_invocation_short_name,
               folder.c_str(), error.c_str());
  return false;
}

bool LoadGame(const std::string &fileName) {
  std::error_code error;
  if (fileName.empty() || !std::filesystem::is_regular_file(fileName, error)) return false;
  SavedGame saved;
  try {
    CStream stream = CStream::OpenRead(fileName);
    if (stream.ReadInt() != SaveVersion) {
      Tell("Cannot load game saved with other version.");
      return false;
    }
    if (stream.ReadInt() != CurrentGame().GameId) {
      Tell("This is a save file for a different game!");
      return false;
    }
    ReadRest(stream, saved);
  } catch (const StreamError &) {
    Tell("Cannot load the game from " + fileName + ": the file is damaged.");
    return false;
  }
  RunStateRecord &state = RunState();
  state.TransitionKind = saved.TransitionKind;
  state.TransitionTime = saved.TransitionTime;
  state.TransitionSteps = saved.TransitionSteps;
  state.Score = saved.Score;
  state.Lives = saved.Lives;
  GlobalVariables() = std::move(saved.Globals);
  RunningRooms() = std::move(saved.Rooms);
  SetCurrentRoomIndex(saved.RoomIndex);
  SetCurrentRoom(RunningRooms()[size_t(saved.RoomIndex)].get());
  // The loaded room is shown at its own size, as when it is entered: a window kept at the
  // size of the room the player left would crop a larger room or frame a smaller one.
  SetRoomScreenSize();
  return true;
}
