#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "script/Code_Host.h"

class CObject;

constexpr int AlarmCount = 8;
// The box edges of an instance that has no collision sprite: far outside every room.
constexpr int32_t NoBoundingBox = -100000;

// One live thing in a room, made from an object. The built-in instance variables of the
// language are its fields; the motion fields are kept consistent only through the setters.
// `direction` and `speed` follow a change of the speeds only when next read: most steps
// change `vspeed` or `hspeed` and never look at them, and the angle is dear to work out.
class CInstance : public CScriptInstance {
 public:
  int32_t id = 0;
  int32_t sprite_index = 0;
  int32_t image_number = 0;
  double image_index = 0;
  double image_single = -1;
  double image_speed = 1;
  double image_scale = 1;
  int32_t mask_index = 0;
  double depth = 0;
  bool Precise = false;
  double x = 0, y = 0;
  double xstart = 0, ystart = 0;
  double xprevious = 0, yprevious = 0;
  double friction = 0;
  double gravity_direction = 270;
  double gravity = 0;
  double hspeed = 0, vspeed = 0;
  int32_t bbox_left = NoBoundingBox, bbox_top = NoBoundingBox;
  int32_t bbox_right = NoBoundingBox, bbox_bottom = NoBoundingBox;
  bool visible = false;
  bool solid = false;
  bool persistent = false;
  int32_t object_index = -1;
  const CObject *ObjectRef = nullptr;
  std::array<int32_t, AlarmCount> alarm{-1, -1, -1, -1, -1, -1, -1, -1};
  // LocalVars and Destroyed (marked for removal: takes part in nothing and is freed when
  // the room purges) come from CScriptInstance, the part the language knows.
  // Per event kind: the object or an ancestor has an event of it, so that the step passes
  // over instances without such events without searching the parent chain.
  std::array<bool, 9> HasEvent{};

  // A new instance with the object's defaults; raises no event.
  void Create(int32_t newId, int32_t object, double newX, double newY);
  void SetObject(int32_t object);
  void SetSprite(int32_t sprite);
  void SetMask(int32_t sprite);
  void SetScale(double scale);
  void SetPosition(double newX, double newY);
  double Direction() const;
  double Speed() const;
  void SetDirection(double value);
  void SetSpeed(double value);
  // All four motion fields as stored, with no consistency enforced (a saved game's).
  void SetMotionAsStored(double newDirection, double newSpeed, double newH, double newV);
  void SetHSpeed(double value);
  void SetVSpeed(double value);
  void AddMotion(double towards, double amount);
  void ApplyFrictionAndGravity();
  int32_t GetAlarm(int index) const;
  void SetAlarm(int index, int32_t value);
  bool HasEventOfKind(int kind) const;
  bool ContainsPoint(double px, double py) const;
  bool Overlaps(const CInstance &other) const;
  // Every field of the other, its id included; the local variables as a deep copy.
  void CopyFrom(const CInstance &other) { *this = other; }
  // The sprite that gives the box and the collision masks: the mask when set, else the
  // sprite.
  int32_t CollisionSprite() const { return mask_index >= 0 ? mask_index : sprite_index; }
  void ComputeBoundingBox();

 private:
  void SpeedsFromDirection();
  void DirectionFromSpeeds();
  void WorkOutPolar() const;

  mutable double direction_ = 0;
  mutable double speed_ = 0;
  mutable bool polarOutdated_ = false;  // direction_ and speed_ lag behind the speeds
};

// While a list is given, every instance whose bounding box is recomputed is appended to it
// (repeats included); null stops the watch. The collision stage's grid learns this way which
// instances moved under it while events ran.
void WatchBoundingBoxes(std::vector<CInstance *> *changed);

// The pixel test of two instances whose boxes overlap, at least one of them precise, asked
// point by point: exact at every scale, and what the row-wise test of unscaled instances
// must answer.
bool PrecisePairTestAtPoints(const CInstance &a, const CInstance &b);

// The language hands the game its own instances back: every instance it knows is one.
inline CInstance *AsInstance(CScriptInstance *instance) {
  return static_cast<CInstance *>(instance);
}
