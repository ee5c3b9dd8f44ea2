#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Resource_List.h"

// A view: the part of the room shown at one place of the window.
struct CView {
  bool Visible = false;
  int32_t Left = 0, Top = 0;
  int32_t Width = 640, Height = 480;
  int32_t X = 0, Y = 0;
  int32_t HBorder = 32, VBorder = 32;
  int32_t HSpeed = -1, VSpeed = -1;
  int32_t Object = -1;
};

// An instance placed in a room by the designer.
struct CRoomInstance {
  double X = 0, Y = 0;
  int32_t ObjectIndex = -1;
  int32_t Id = 0;
};

constexpr int RoomLayerCount = 8;
constexpr int RoomViewCount = 8;

// What a room is apart from its instances: the part that a running room copies from its
// definition and then changes.
struct CRoomProperties {
  // A background layer of the room (not the background resource of the same name).
  struct CBackground {
    bool Visible = false;
    bool Foreground = false;
    int32_t Index = -1;
    double X = 0, Y = 0;
    bool HTiled = true, VTiled = true;
    double HSpeed = 0, VSpeed = 0;
  };

  std::string Caption;
  int32_t Speed = 20;
  int32_t Width = 640, Height = 480;
  int32_t Reserved1 = 0, Reserved2 = 0;
  bool Persistent = false;
  int32_t BackgroundColor = 12632256;
  bool BackgroundShowColor = true;
  std::array<CBackground, RoomLayerCount> Backgrounds;
  bool ViewsEnabled = false;
  std::array<CView, RoomViewCount> Views;

  CBackground *Layer(int index) {
    return index >= 0 && index < RoomLayerCount ? &Backgrounds[size_t(index)] : nullptr;
  }
  CView *View(int index) {
    return index >= 0 && index < RoomViewCount ? &Views[size_t(index)] : nullptr;
  }
};

// A room definition as read from the game file.
class CRoom : public CRoomProperties {
 public:
  std::vector<CRoomInstance> Instances;

  void Reset() { *this = CRoom(); }
  // A layer or view count above eight fails the record.
  bool Load(CStream &stream);
  void Save(CStream &stream) const;
};

using CRoomList = ResourceList<CRoom>;

// The order in which the game visits its rooms; at least one entry once loaded.
class CRoomOrder {
 public:
  std::vector<int32_t> Rooms;

  // False on a wrong version or a count of 0 or less.
  bool Load(CStream &stream);
  void Save(CStream &stream) const;

  int32_t FirstRoom() const { return Rooms.empty() ? -1 : Rooms.front(); }
  int32_t LastRoom() const { return Rooms.empty() ? -1 : Rooms.back(); }
  // The neighbours of a room; -1 when the order has fewer than two entries or the room
  // has no such neighbour in it.
  int32_t PreviousRoom(int32_t room) const;
  int32_t NextRoom(int32_t room) const;
};
