/*
 * Loads and saves a room definition, and keeps the order in which rooms follow one another. Both
 * formats are plain sequences without field names, so each Save must write precisely what its Load
 * reads, in the same order. Counts read from the stream are checked before they size a loop or a
 * vector; a false from CRoom::Load can leave the room partly filled, while a refused CRoomOrder is
 * left empty.
 */
#include "resources/Room_Class.h"

bool CRoom::Load(CStream &stream) {
  Reset();
  if (stream.ReadInt() != 400) return false;
  Caption = stream.ReadString();
  Width = stream.ReadInt();
  Height = stream.ReadInt();
  Reserved1 = stream.ReadInt();
  Reserved2 = stream.ReadInt();
  Speed = stream.ReadInt();
  Persistent = stream.ReadBool();
  BackgroundColor = stream.ReadInt();
  BackgroundShowColor = stream.ReadBool();
  int32_t layers = stream.ReadInt();
  // A larger count would index past Backgrounds; a smaller one leaves the remaining layers as
  // Reset made them.
  if (layers > RoomLayerCount) return false;
  for (int32_t i = 0; i < layers; ++i) {
    CBackground &layer = Backgrounds[size_t(i)];
    layer.Visible = stream.ReadBool();
    layer.Foreground = stream.ReadBool();
    layer.Index = stream.ReadInt();
    layer.X = stream.ReadInt();
    layer.Y = stream.ReadInt();
    layer.HTiled = stream.ReadBool();
    layer.VTiled = stream.ReadBool();
    layer.HSpeed = stream.ReadInt();
    layer.VSpeed = stream.ReadInt();
  }
  ViewsEnabled = stream.ReadBool();
  int32_t views = stream.ReadInt();
  if (views > RoomViewCount) return false;
  for (int32_t i = 0; i < views; ++i) {
    CView &view = Views[size_t(i)];
    view.Visible = stream.ReadBool();
    // The list of members is the stored order, and Save repeats it; the two must change together.
    for (int32_t *field : {&view.Left, &view.Top, &view.Width, &view.Height, &view.X, &view.Y,
                           &view.HBorder, &view.VBorder, &view.HSpeed, &view.VSpeed, &view.Object})
      *field = stream.ReadInt();
  }
  // With 40 bytes left, 40 / 16 = 2, so a count of 3 is refused; a negative count adds no
  // instances.
  int32_t count = stream.ReadInt();
  // Each entry is sixteen bytes: refuse a count the file cannot hold before reserving.
  if (count > 0 && size_t(count) > stream.Remaining() / 16) return false;
  for (int32_t i = 0; i < count; ++i) {
    CRoomInstance instance;
    instance.X = stream.ReadInt();
    instance.Y = stream.ReadInt();
    instance.ObjectIndex = stream.ReadInt();
    instance.Id = stream.ReadInt();
    Instances.push_back(instance);
  }
  return true;
}

namespace {
// Layer positions and speeds are whole numbers in the file; run-time changes never reach
// a definition, so the rounding here only matters to hand-made projects.
int32_t StoredInt(double value) { return int32_t(value); }
}  // namespace

void CRoom::Save(CStream &stream) const {
  stream.WriteInt(400);
  stream.WriteString(Caption);
  stream.WriteInt(Width);
  stream.WriteInt(Height);
  stream.WriteInt(Reserved1);
  stream.WriteInt(Reserved2);
  stream.WriteInt(Speed);
  stream.WriteBool(Persistent);
  stream.WriteInt(BackgroundColor);
  stream.WriteBool(BackgroundShowColor);
  stream.WriteInt(RoomLayerCount);
  for (const CBackground &layer : Backgrounds) {
    stream.WriteBool(layer.Visible);
    stream.WriteBool(layer.Foreground);
    stream.WriteInt(layer.Index);
    stream.WriteInt(StoredInt(layer.X));
    stream.WriteInt(StoredInt(layer.Y));
    stream.WriteBool(layer.HTiled);
    stream.WriteBool(layer.VTiled);
    stream.WriteInt(StoredInt(layer.HSpeed));
    stream.WriteInt(StoredInt(layer.VSpeed));
  }
  stream.WriteBool(ViewsEnabled);
  stream.WriteInt(RoomViewCount);
  for (const CView &view : Views) {
    stream.WriteBool(view.Visible);
    for (int32_t field : {view.Left, view.Top, view.Width, view.Height, view.X, view.Y, view.HBorder,
                          view.VBorder, view.HSpeed, view.VSpeed, view.Object})
      stream.WriteInt(field);
  }
  stream.WriteInt(int32_t(Instances.size()));
  for (const CRoomInstance &instance : Instances) {
    stream.WriteInt(StoredInt(instance.X));
    stream.WriteInt(StoredInt(instance.Y));
    stream.WriteInt(instance.ObjectIndex);
    stream.WriteInt(instance.Id);
  }
}

bool CRoomOrder::Load(CStream &stream) {
  Rooms.clear();
  if (stream.ReadInt() != 400) return false;
  int32_t count = stream.ReadInt();
  // Four bytes a room: with 10 bytes left at most 2 rooms pass. Unlike the instances of a room, an
  // empty list is refused.
  if (count <= 0 || size_t(count) > stream.Remaining() / 4) return false;
  Rooms.resize(size_t(count));
  for (auto &room : Rooms) room = stream.ReadInt();
  return true;
}

void CRoomOrder::Save(CStream &stream) const {
  stream.WriteInt(400);
  stream.WriteInt(int32_t(Rooms.size()));
  for (int32_t room : Rooms) stream.WriteInt(room);
}

int32_t CRoomOrder::PreviousRoom(int32_t room) const {
  if (Rooms.size() < 2) return -1;
  // Starts at 1 because the first room has nothing before it. In the order 4, 7, 4, 9 room 4
  // matches first at index 2 and gives 7.
  for (size_t i = 1; i < Rooms.size(); ++i)
    if (Rooms[i] == room) return Rooms[i - 1];
  return -1;  // a room outside the order has no neighbours
}

int32_t CRoomOrder::NextRoom(int32_t room) const {
  if (Rooms.size() < 2) return -1;
  // Walks back from the last but one, so a repeated room counts at its last place with a
  // successor: in 4, 7, 4, 9 room 4 gives 9, not 7.
  for (size_t i = Rooms.size() - 1; i-- > 0;)
    if (Rooms[i] == room) return Rooms[i + 1];
  return -1;
}
