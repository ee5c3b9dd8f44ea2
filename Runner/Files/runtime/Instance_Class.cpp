#include "runtime/Instance_Class.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Game_Data.h"
#include "Support_Math.h"
#include "runtime/Run_Game.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

double Wrap360(double degrees) {
  return degrees - std::floor(degrees / 360) * 360;
}

}  // namespace

namespace {

// The image a test uses, within the sprite's images. A negative number (from code that
// set a negative image) counts from the end, as the modulo of a whole cycle would.
int TestImage(const CInstance &instance, int imageCount) {
  double chosen = instance.image_single >= 0 ? instance.image_single : instance.image_index;
  int32_t image = RealToInt(chosen);
  if (image >= 0 && image < imageCount) return image;  // most often, and with no division
  image %= imageCount;
  return image < 0 ? image + imageCount : image;
}

const CSprite *CollisionSpriteOf(const CInstance &instance, const CGameData &game = CurrentGame()) {
  const CSprite *sprite = game.Sprites.Get(instance.CollisionSprite());
  return sprite && sprite->ImageCount > 0 ? sprite : nullptr;
}

bool PrecisePointTest(const CInstance &instance, double px, double py) {
  const CSprite *sprite = CollisionSpriteOf(instance);
  if (!sprite) return false;
  int image = TestImage(instance, sprite->ImageCount);
  double lx =
      (RoundHalfEven(px) - RoundHalfEven(instance.x)) / instance.image_scale + sprite->XOrigin;
  double ly =
      (RoundHalfEven(py) - RoundHalfEven(instance.y)) / instance.image_scale + sprite->YOrigin;
  return CurrentGame().Masks.MaskPoint(instance.CollisionSprite(), image, lx, ly);
}

// The room columns (or rows) in [first, last] where the image coordinate
// (c - at) / scale + origin may change its pixel: near each pixel border 0..size of the
// mask, and next to `at`, where a scale of 0 or infinity has its only change. Between two
// of them, and after the last, the image gives every column the same answer, so testing
// these alone is testing them all, however large a scaled image or a bounding box grows.
// Without a mask the answer is the same everywhere.
void AddPixelBorders(std::vector<int64_t> &out, int64_t first, int64_t last, double at,
                     double scale, double origin, const CImageMask *mask, bool rows) {
  if (!mask || !mask->Valid) return;
  auto add = [&](double column) {
    if (!(column >= double(first))) column = double(first);  // NaN too
    if (column > double(last)) column = double(last);
    int64_t whole = int64_t(std::floor(column));
    for (int64_t c = whole - 1; c <= whole + 2; ++c)
      if (c >= first && c <= last) out.push_back(c);
  };
  add(at);
  int size = rows ? mask->Height : mask->Width;
  for (int border = 0; border <= size; ++border) add(at + (double(border) - origin) * scale);
}

}  // namespace

bool PrecisePairTestAtPoints(const CInstance &a, const CInstance &b) {
  const CSprite *sa = CollisionSpriteOf(a);
  const CSprite *sb = CollisionSpriteOf(b);
  if (!sa || !sb) return false;
  const CCollisionMasks &masks = CurrentGame().Masks;
  int ia = TestImage(a, sa->ImageCount), ib = TestImage(b, sb->ImageCount);
  int64_t left = std::max(a.bbox_left, b.bbox_left), right = std::min(a.bbox_right, b.bbox_right);
  int64_t top = std::max(a.bbox_top, b.bbox_top), bottom = std::min(a.bbox_bottom, b.bbox_bottom);
  // A box turned inside out by a negative scale passes the box test without a pixel in
  // common with the other: there is no column or no row to test.
  if (left > right || top > bottom) return false;
  double ax = RoundHalfEven(a.x), ay = RoundHalfEven(a.y);
  double bx = RoundHalfEven(b.x), by = RoundHalfEven(b.y);
  const CImageMask *ma = masks.Entry(a.CollisionSprite()), *mb = masks.Entry(b.CollisionSprite());
  std::vector<int64_t> columns{left}, rows{top};
  AddPixelBorders(columns, left, right, ax, a.image_scale, sa->XOrigin, ma, false);
  AddPixelBorders(columns, left, right, bx, b.image_scale, sb->XOrigin, mb, false);
  AddPixelBorders(rows, top, bottom, ay, a.image_scale, sa->YOrigin, ma, true);
  AddPixelBorders(rows, top, bottom, by, b.image_scale, sb->YOrigin, mb, true);
  for (std::vector<int64_t> *list : {&columns, &rows}) {
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  int spriteA = a.CollisionSprite(), spriteB = b.CollisionSprite();
  // With a scale of 1 the division is exact, so one formula serves both cases.
  for (int64_t column : columns) {
    for (int64_t row : rows) {
      if (masks.MaskPoint(spriteA, ia, (double(column) - ax) / a.image_scale + sa->XOrigin,
                          (double(row) - ay) / a.image_scale + sa->YOrigin) &&
          masks.MaskPoint(spriteB, ib, (double(column) - bx) / b.image_scale + sb->XOrigin,
                          (double(row) - by) / b.image_scale + sb->YOrigin))
        return true;
    }
  }
  return false;
}

namespace {

// Where the test image's top-left corner stands in whole room pixels, for an image that is
// drawn unscaled: there every room column is one image column, and the pair test can compare
// rows of bits. Positions so far out that they might not be whole in reals are left to the
// exact method too.
bool ImageCorner(const CInstance &instance, const CSprite &sprite, const CMask *mask,
                 MaskPlacement &placed) {
  placed.Mask = mask;
  placed.X = placed.Y = 0;
  if (!mask) return true;                  // solid everywhere: only the common box counts
  constexpr double Far = 1099511627776.0;  // 2^40
  double x = RoundHalfEven(instance.x), y = RoundHalfEven(instance.y);
  if (instance.image_scale != 1 || !(std::fabs(x) < Far && std::fabs(y) < Far)) return false;
  placed.X = int64_t(x) - sprite.XOrigin;
  placed.Y = int64_t(y) - sprite.YOrigin;
  return true;
}

bool PrecisePairTest(const CInstance &a, const CInstance &b) {
  const CGameData &game = CurrentGame();
  const CSprite *sa = CollisionSpriteOf(a, game);
  const CSprite *sb = CollisionSpriteOf(b, game);
  if (!sa || !sb) return false;
  const CCollisionMasks &masks = game.Masks;
  MaskPlacement pa, pb;
  if (!ImageCorner(a, *sa, masks.ImageMask(a.CollisionSprite(), TestImage(a, sa->ImageCount)),
                   pa) ||
      !ImageCorner(b, *sb, masks.ImageMask(b.CollisionSprite(), TestImage(b, sb->ImageCount)), pb))
    return PrecisePairTestAtPoints(a, b);
  return MasksMeet(pa, pb,
                   {std::max(a.bbox_left, b.bbox_left), std::max(a.bbox_top, b.bbox_top),
                    std::min(a.bbox_right, b.bbox_right), std::min(a.bbox_bottom, b.bbox_bottom)});
}

}  // namespace

void CInstance::Create(int32_t newId, int32_t object, double newX, double newY) {
  *this = CInstance();
  // The fields the object gives keep their zero values when there is no such object.
  sprite_index = 0;
  mask_index = 0;
  visible = false;
  SetObject(object);
  x = newX;
  y = newY;
  id = newId;
  image_index = 0;
  image_single = -1;
  image_speed = 1;
  image_scale = 1;
  xstart = xprevious = newX;
  ystart = yprevious = newY;
  SetMotionAsStored(0, 0, 0, 0);
  friction = gravity = 0;
  gravity_direction = 270;
  alarm.fill(-1);
  LocalVars.Clear();
  ComputeBoundingBox();
  Destroyed = false;
}

void CInstance::SetObject(int32_t object) {
  const CObjectList &objects = CurrentGame().Objects;
  object_index = object;
  ObjectRef = objects.Get(object);
  if (!ObjectRef) return;
  SetSprite(ObjectRef->SpriteIndex);
  mask_index = ObjectRef->MaskIndex;
  depth = ObjectRef->Depth;
  solid = ObjectRef->Solid;
  visible = ObjectRef->Visible;
  persistent = ObjectRef->Persistent;
  for (int kind = 0; kind < EventKindCount; ++kind)
    HasEvent[size_t(kind)] = HasEventKind(objects, object, kind);
  ComputeBoundingBox();
}

void CInstance::SetSprite(int32_t sprite) {
  sprite_index = sprite;
  const CSprite *s = CurrentGame().Sprites.Get(sprite);
  image_number = s ? s->ImageCount : 0;
  if (RoundHalfEven(image_index) >= image_number) image_index = 0;
  ComputeBoundingBox();
}

void CInstance::SetMask(int32_t sprite) {
  mask_index = sprite;
  ComputeBoundingBox();
}

void CInstance::SetScale(double scale) {
  if (scale == image_scale) return;
  image_scale = scale;
  ComputeBoundingBox();
}

void CInstance::SetPosition(double newX, double newY) {
  if (newX == x && newY == y) return;
  x = newX;
  y = newY;
  ComputeBoundingBox();
}

double CInstance::Direction() const {
  WorkOutPolar();
  return direction_;
}

double CInstance::Speed() const {
  WorkOutPolar();
  return speed_;
}

void CInstance::SetDirection(double value) {
  WorkOutPolar();
  if (value == direction_) return;
  direction_ = Wrap360(value);
  SpeedsFromDirection();
}

void CInstance::SetSpeed(double value) {
  WorkOutPolar();
  if (value == speed_) return;
  speed_ = value;
  SpeedsFromDirection();
}

void CInstance::SetMotionAsStored(double newDirection, double newSpeed, double newH, double newV) {
  direction_ = newDirection;
  speed_ = newSpeed;
  hspeed = newH;
  vspeed = newV;
  polarOutdated_ = false;
}

void CInstance::SetHSpeed(double value) {
  if (value == hspeed) return;
  hspeed = value;
  DirectionFromSpeeds();
}

void CInstance::SetVSpeed(double value) {
  if (value == vspeed) return;
  vspeed = value;
  DirectionFromSpeeds();
}

void CInstance::AddMotion(double towards, double amount) {
  hspeed += std::cos(towards * Pi / 180) * amount;
  vspeed -= std::sin(towards * Pi / 180) * amount;
  DirectionFromSpeeds();
}

void CInstance::SpeedsFromDirection() {
  hspeed = std::cos(direction_ * Pi / 180) * speed_;
  vspeed = -std::sin(direction_ * Pi / 180) * speed_;
}

// Only the speeds change the polar pair while it lags, so working it out late gives what
// working it out at once would have.
void CInstance::DirectionFromSpeeds() {
  polarOutdated_ = true;
}

void CInstance::WorkOutPolar() const {
  if (!polarOutdated_) return;
  polarOutdated_ = false;
  double direction;
  if (hspeed == 0) {
    direction = vspeed > 0 ? 270 : vspeed < 0 ? 90 : 0;
  } else {
    double a = std::atan2(vspeed, hspeed) * 180 / Pi;
    direction = a > 0 ? 360 - a : -a;
  }
  direction_ = Wrap360(direction);
  speed_ = std::sqrt(hspeed * hspeed + vspeed * vspeed);
}

void CInstance::ApplyFrictionAndGravity() {
  if (friction != 0) {
    double speed = Speed();
    double c = speed > 0 ? speed - friction : speed + friction;
    // Friction stops an instance; it never turns it round.
    if ((speed > 0 && c < 0) || (speed < 0 && c > 0))
      SetSpeed(0);
    else if (speed != 0)
      SetSpeed(c);
  }
  if (gravity != 0) AddMotion(gravity_direction, gravity);
}

int32_t CInstance::GetAlarm(int index) const {
  return index >= 0 && index < AlarmCount ? alarm[size_t(index)] : -1;
}

void CInstance::SetAlarm(int index, int32_t value) {
  if (index >= 0 && index < AlarmCount) alarm[size_t(index)] = value;
}

bool CInstance::HasEventOfKind(int kind) const {
  return kind >= 0 && kind < EventKindCount && HasEvent[size_t(kind)];
}

namespace {
std::vector<CInstance *> *boxWatch = nullptr;
}  // namespace

void WatchBoundingBoxes(std::vector<CInstance *> *changed) {
  boxWatch = changed;
}

void CInstance::ComputeBoundingBox() {
  if (boxWatch) boxWatch->push_back(this);
  const CSprite *s = CurrentGame().Sprites.Get(CollisionSprite());
  if (!s) {
    bbox_left = bbox_top = bbox_right = bbox_bottom = NoBoundingBox;
    Precise = false;
    return;
  }
  // In reals: the differences of extreme 32-bit values do not fit 32 bits.
  bbox_left = RealToInt((double(s->BBoxLeft) - s->XOrigin) * image_scale + x);
  bbox_right = RealToInt((double(s->BBoxRight) - s->XOrigin) * image_scale + x);
  bbox_top = RealToInt((double(s->BBoxTop) - s->YOrigin) * image_scale + y);
  bbox_bottom = RealToInt((double(s->BBoxBottom) - s->YOrigin) * image_scale + y);
  Precise = s->Precise;
}

bool CInstance::ContainsPoint(double px, double py) const {
  if (px < bbox_left || px > bbox_right || py < bbox_top || py > bbox_bottom || Destroyed)
    return false;
  return !Precise || PrecisePointTest(*this, px, py);
}

bool CInstance::Overlaps(const CInstance &other) const {
  if (bbox_right < other.bbox_left || other.bbox_right < bbox_left ||
      bbox_bottom < other.bbox_top || other.bbox_bottom < bbox_top)
    return false;
  if (&other == this || Destroyed || other.Destroyed) return false;
  if (!Precise && !other.Precise) return true;
  return PrecisePairTest(*this, other);
}
