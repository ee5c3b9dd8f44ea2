#include "runtime/Run_Save.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>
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

// A file of another version or another game: refused with its own message.
class RefusedSave : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void Tell(const std::string &message) {
  if (!CurrentGame().Settings.ExclusiveMode) ShowMessage(message);
}

// The field lists. Each record names its fields once, in file order, to a writer (the
// record const) or to a reader; a field added here is written and read alike.

template <class Io, class Instance>
void InstanceFields(Io &io, Instance &i) {
  io.Int(i.id);
  io.Int(i.sprite_index);
  io.Int(i.image_number);
  for (auto *field : {&i.image_index, &i.image_single, &i.image_speed, &i.image_scale})
    io.Real(*field);
  io.Int(i.mask_index);
  io.Real(i.depth);
  io.Bool(i.Precise);
  for (auto *field : {&i.x, &i.y, &i.xstart, &i.ystart, &i.xprevious, &i.yprevious})
    io.Real(*field);
  // Direction and speed are kept as stored, never worked out again from the speeds: a
  // loaded game goes on exactly as the saved one would have.
  double direction = i.Direction(), speed = i.Speed();
  io.Real(direction);
  io.Real(speed);
  for (auto *field : {&i.friction, &i.gravity_direction, &i.gravity, &i.hspeed, &i.vspeed})
    io.Real(*field);
  if constexpr (Io::Reading) i.SetMotionAsStored(direction, speed, i.hspeed, i.vspeed);
  for (auto *edge : {&i.bbox_left, &i.bbox_right, &i.bbox_top, &i.bbox_bottom}) io.Int(*edge);
  io.Bool(i.visible);
  io.Bool(i.solid);
  io.Bool(i.persistent);
  io.Int(i.object_index);
  for (auto &alarm : i.alarm) io.Int(alarm);
  io.Bool(i.Destroyed);
  for (auto &has : i.HasEvent) io.Bool(has);
  io.Variables(i.LocalVars);
}

template <class Io, class Room>
void RoomFields(Io &io, Room &room) {
  io.Expect(SaveVersion);
  io.String(room.Caption);
  io.Int(room.Width);
  io.Int(room.Height);
  io.Int(room.Reserved1);
  io.Int(room.Reserved2);
  io.Int(room.Speed);
  io.Bool(room.Persistent);
  io.Int(room.BackgroundColor);
  io.Bool(room.BackgroundShowColor);
  io.Expect(RoomLayerCount);
  for (auto &layer : room.Backgrounds) {
    io.Bool(layer.Visible);
    io.Bool(layer.Foreground);
    io.Int(layer.Index);
    io.Real(layer.X);
    io.Real(layer.Y);
    io.Bool(layer.HTiled);
    io.Bool(layer.VTiled);
    io.Real(layer.HSpeed);
    io.Real(layer.VSpeed);
  }
  io.Bool(room.ViewsEnabled);
  io.Expect(RoomViewCount);
  for (auto &view : room.Views) {
    io.Bool(view.Visible);
    for (auto *value : {&view.Left, &view.Top, &view.Width, &view.Height, &view.X, &view.Y,
                        &view.HBorder, &view.VBorder, &view.HSpeed, &view.VSpeed, &view.Object})
      io.Int(*value);
  }
  io.Instances(room);
}

// Of the run's state only the transition, the score and the lives are saved.
template <class Io, class RoomIndex, class State, class Variables, class Rooms>
void SavedGameFields(Io &io, RoomIndex &roomIndex, State &state, Variables &globals, Rooms &rooms) {
  io.Expect(SaveVersion, "Cannot load game saved with other version.");
  io.Expect(CurrentGame().GameId, "This is a save file for a different game!");
  io.Int(roomIndex);
  io.Int(state.TransitionKind);
  io.Int(state.TransitionTime);
  io.Int(state.TransitionSteps);
  io.Int(state.Score);
  io.Int(state.Lives);
  io.Variables(globals);
  io.Rooms(rooms);
}

class SaveWriter {
 public:
  static constexpr bool Reading = false;
  explicit SaveWriter(CStream &stream) : stream_(stream) {}

  void Int(int32_t value) { stream_.WriteInt(value); }
  void Real(double value) { stream_.WriteReal(value); }
  void Bool(bool value) { stream_.WriteBool(value); }
  void String(const std::string &value) { stream_.WriteString(value); }
  void Expect(int32_t value, const char * = nullptr) { stream_.WriteInt(value); }
  void Variables(const CVariableList &variables) { variables.Write(stream_); }
  void Instances(const CRunningRoom &room) {
    stream_.WriteInt(room.InstanceCount());
    for (int i = 0; i < room.InstanceCount(); ++i) InstanceFields(*this, *room.InstanceAt(i));
  }
  // Every room of the game, present or not: the file holds no room count.
  void Rooms(const std::vector<std::unique_ptr<CRunningRoom>> &rooms) {
    for (int index = 0; index < CurrentGame().Rooms.Count(); ++index) {
      const CRunningRoom *room =
          size_t(index) < rooms.size() ? rooms[size_t(index)].get() : nullptr;
      stream_.WriteBool(room != nullptr);
      if (room) RoomFields(*this, *room);
    }
  }

 private:
  CStream &stream_;
};

class SaveReader {
 public:
  static constexpr bool Reading = true;
  explicit SaveReader(CStream &stream) : stream_(stream) {}

  void Int(int32_t &value) { value = stream_.ReadInt(); }
  void Real(double &value) { value = stream_.ReadReal(); }
  void Bool(bool &value) { value = stream_.ReadBool(); }
  void String(std::string &value) { value = stream_.ReadString(); }
  // A value the file must hold; a file without it is refused with `message`, or as damaged.
  void Expect(int32_t value, const char *message = nullptr) {
    if (stream_.ReadInt() == value) return;
    if (message) throw RefusedSave(message);
    throw DamagedSave();
  }
  // After checking the list's version: the list's own reader would go on with an empty
  // list and the rest of the file out of step.
  void Variables(CVariableList &variables) {
    size_t start = stream_.Position();
    Expect(SaveVersion);
    stream_.Seek(start);
    variables.Read(stream_);
  }
  void Instances(CRunningRoom &room) {
    int32_t count = stream_.ReadInt();
    if (count < 0) throw DamagedSave();
    // One by one: a count larger than the file ends in a stream error, not a huge allocation.
    for (int32_t i = 0; i < count; ++i) {
      auto instance = std::make_unique<CInstance>();
      InstanceFields(*this, *instance);
      instance->ObjectRef = CurrentGame().Objects.Get(instance->object_index);
      room.AddInstance(std::move(instance));
    }
  }
  void Rooms(std::vector<std::unique_ptr<CRunningRoom>> &rooms) {
    int objectCount = CurrentGame().Objects.Count();
    rooms.resize(size_t(CurrentGame().Rooms.Count()));
    for (auto &slot : rooms) {
      if (!stream_.ReadBool()) continue;
      slot = std::make_unique<CRunningRoom>(objectCount);
      RoomFields(*this, *slot);
      slot->RebuildObjectLists(objectCount);
    }
  }

 private:
  CStream &stream_;
};

// Everything a saved game holds, read completely before any of it is used.
struct SavedGame {
  int32_t RoomIndex = 0;
  // A copy of the running game's state with the saved fields read over it.
  RunStateRecord State;
  CVariableList Globals;
  std::vector<std::unique_ptr<CRunningRoom>> Rooms;
};

void ReadSavedGame(CStream &stream, SavedGame &saved) {
  SaveReader reader(stream);
  SavedGameFields(reader, saved.RoomIndex, saved.State, saved.Globals, saved.Rooms);
  // The file holds no room count: bytes left over, or a current room that was not saved,
  // mean a file of another shape.
  if (stream.Remaining() != 0) throw DamagedSave();
  int32_t current = saved.RoomIndex;
  if (current < 0 || size_t(current) >= saved.Rooms.size() || !saved.Rooms[size_t(current)])
    throw DamagedSave();
}

}  // namespace

std::string QuickSaveFileName() {
  return "_save" + std::to_string(CurrentGame().GameId) + ".sav";
}

bool SaveGame(const std::string &fileName) {
  if (RefuseWriteInSecureMode(fileName)) return false;
  const int32_t roomIndex = CurrentRoomIndex();
  CStream stream;
  SaveWriter writer(stream);
  SavedGameFields(writer, roomIndex, std::as_const(RunState()), std::as_const(GlobalVariables()),
                  std::as_const(RunningRooms()));
  const std::vector<uint8_t> &bytes = stream.Bytes();
  std::string error;
  if (WriteWholeFile(GameFiles(), fileName, bytes.data(), bytes.size(), &error)) return true;
  Tell("Cannot save the game to " + fileName + ".");
  // The dialog names the file as the game did; a terminal learns which folder and why.
  std::fprintf(stderr, "%s: cannot save the game in %s: %s\n", program_invocation_short_name,
               GameFiles().FolderOf(fileName).c_str(), error.c_str());
  return false;
}

bool LoadGame(const std::string &fileName) {
  if (fileName.empty() || GameFiles().Kind(fileName) != FileKind::Regular) return false;
  SavedGame saved;
  saved.State = RunState();
  try {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!GameFiles().Read(fileName, MaxStreamFileSize, bytes, why))
      throw StreamError("cannot read " + fileName + ": " + why);
    CStream stream(std::move(bytes));
    ReadSavedGame(stream, saved);
  } catch (const RefusedSave &refused) {
    Tell(refused.what());
    return false;
  } catch (const StreamError &) {
    Tell("Cannot load the game from " + fileName + ": the file is damaged.");
    return false;
  }
  // Plain stores: the lives do not pass through their setter, so no event is raised.
  RunState() = saved.State;
  GlobalVariables() = std::move(saved.Globals);
  RunningRooms() = std::move(saved.Rooms);
  SetCurrentRoomIndex(saved.RoomIndex);
  SetCurrentRoom(RunningRooms()[size_t(saved.RoomIndex)].get());
  // The loaded room is shown at its own size, as when it is entered: a window kept at the
  // size of the room the player left would crop a larger room or frame a smaller one.
  SetRoomScreenSize();
  return true;
}
