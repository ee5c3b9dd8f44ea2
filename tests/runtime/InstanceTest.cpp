/*
 * Checks the motion, bounding box, creation and copying of single instances, built directly as
 * local objects and not placed in a room. The motion tests set the speeds in one form, across and
 * down or direction and length, and read them in the other. The box and creation tests first put
 * sprites and objects into the fixture's game, because Create and the sprite setters look them up
 * there. Angles are in degrees, counted from the right and turning upwards, while y grows
 * downwards, so a negative vertical speed means 90.
 */
#include <cmath>

#include "RuntimeWorld.h"

namespace {

class Instances : public RuntimeWorld {};

TEST_F(Instances, SpeedsGiveDirectionAndSpeed) {
  struct Case {
    double H, V, Direction, Speed;
  };
  // Up and right at (3, -4) gives a length of 5 and an angle of 53.13, the arctangent of 4 / 3. An
  // instance at rest reads direction 0.
  for (Case c : {Case{3, -4, 53.13010235415598, 5}, Case{-2, 0, 180, 2}, Case{0, 0, 0, 0},
                 Case{0, 3, 270, 3}, Case{0, -3, 90, 3}, Case{1, 1, 315, std::sqrt(2.0)}}) {
    CInstance instance;
    instance.SetHSpeed(c.H);
    instance.SetVSpeed(c.V);
    EXPECT_NEAR(instance.Direction(), c.Direction, 1e-12) << c.H << "," << c.V;
    EXPECT_DOUBLE_EQ(instance.Speed(), c.Speed);
  }
}

TEST_F(Instances, DirectionIsKeptWithinAFullTurnAndMovesTheSpeeds) {
  CInstance instance;
  instance.SetSpeed(2);
  // Whole turns are added or taken away until the angle lies from 0 up to below 360: -90 becomes
  // 270 and 725 becomes 5.
  for (auto [given, kept] : {std::pair{-90.0, 270.0}, {720.0, 0.0}, {725.0, 5.0}, {-360.0, 0.0}}) {
    instance.SetDirection(given);
    EXPECT_EQ(instance.Direction(), kept) << given;
  }
  instance.SetDirection(90);
  // The cosine of 90 degrees is not exactly 0 in floating point, hence the tolerance.
  EXPECT_NEAR(instance.hspeed, 0, 1e-15);
  EXPECT_DOUBLE_EQ(instance.vspeed, -2);
  // A negative speed moves against the direction.
  instance.SetSpeed(-1);
  EXPECT_DOUBLE_EQ(instance.vspeed, 1);
}

// The polar pair is worked out only when read; setting it to what the speeds already give
// must still change nothing (a new angle would bring rounding into the speeds).
TEST_F(Instances, SettingTheDirectionTheSpeedsGiveLeavesThemExact) {
  CInstance instance;
  instance.SetVSpeed(-3);
  instance.SetDirection(90);
  instance.SetSpeed(3);
  // Compared exactly on purpose: working the speeds out again from angle 90 would leave a tiny
  // remainder in hspeed.
  EXPECT_EQ(instance.hspeed, 0);
  EXPECT_EQ(instance.vspeed, -3);
  instance.SetHSpeed(4);
  instance.SetVSpeed(0);
  instance.SetDirection(0);
  EXPECT_EQ(instance.Speed(), 4);
  EXPECT_EQ(instance.vspeed, 0);
}

TEST_F(Instances, FrictionStopsWithoutTurningAndGravityAddsMotion) {
  // Runs a fresh instance for some steps and gives its speed after each one.
  auto speeds = [](double speed, double friction, int steps) {
    CInstance instance;
    instance.SetSpeed(speed);
    instance.friction = friction;
    std::vector<double> seen;
    for (int i = 0; i < steps; ++i) {
      instance.ApplyFrictionAndGravity();
      seen.push_back(instance.Speed());
    }
    return seen;
  };
  // Friction takes from the size of the speed and stops at 0, so 0.5 less 1 is 0, not -0.5. A
  // negative speed also moves towards 0, and negative friction speeds the instance up.
  EXPECT_EQ(speeds(3, 1, 4), (std::vector<double>{2, 1, 0, 0}));
  EXPECT_EQ(speeds(0.5, 1, 1), (std::vector<double>{0}));
  EXPECT_EQ(speeds(-3, 1, 1), (std::vector<double>{-2}));
  EXPECT_EQ(speeds(1, -1, 2), (std::vector<double>{2, 3}));

  CInstance falling;
  // No gravity direction is set: a new instance already pulls towards 270, straight down.
  falling.gravity = 0.5;
  falling.ApplyFrictionAndGravity();
  EXPECT_NEAR(falling.vspeed, 0.5, 1e-15);
  EXPECT_NEAR(falling.Speed(), 0.5, 1e-15);
  EXPECT_NEAR(falling.Direction(), 270, 1e-12);
}

TEST_F(Instances, BoundingBoxFollowsPositionScaleSpriteAndMask) {
  AddBoxSprite(0, 0, 0, 31, 31, 16, 16);
  AddBoxSprite(1, 2, 3, 4, 5, 0, 0);
  CObject &object = AddObject(0, "obj");
  object.SpriteIndex = 0;
  CInstance instance;
  // Each side is the position plus the sprite's side minus its origin: 100 + 0 - 16 = 84 and 100 +
  // 31 - 16 = 115.
  instance.Create(100001, 0, 100, 100);
  EXPECT_EQ((std::vector<int>{instance.bbox_left, instance.bbox_top, instance.bbox_right,
                              instance.bbox_bottom}),
            (std::vector<int>{84, 84, 115, 115}));
  // The distances from the origin are scaled: 100 - 16 * 2 = 68 and 100 + 15 * 2 = 130.
  instance.SetScale(2);
  EXPECT_EQ((std::vector<int>{instance.bbox_left, instance.bbox_right}),
            (std::vector<int>{68, 130}));
  // The mask's box replaces the sprite's and the scale of 2 still holds, so the left side becomes
  // 10 + 2 * 2 = 14 and the bottom 20 + 5 * 2 = 30.
  instance.SetMask(1);
  instance.SetPosition(10, 20);
  EXPECT_EQ((std::vector<int>{instance.bbox_left, instance.bbox_top, instance.bbox_right,
                              instance.bbox_bottom}),
            (std::vector<int>{14, 26, 18, 30}));
  // Without a mask the box falls back to the sprite's, and without a sprite there is none.
  instance.SetMask(-1);
  instance.SetSprite(-1);
  EXPECT_EQ(instance.bbox_left, NoBoundingBox);
  EXPECT_EQ(instance.bbox_bottom, NoBoundingBox);
}

TEST_F(Instances, BoundingBoxesOfExtremeSpritesSaturate) {
  // Box sides minus origins beyond 32 bits, as a damaged or hostile game file gives them.
  AddBoxSprite(0, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN);
  AddObject(0, "obj").SpriteIndex = 0;
  CInstance instance;
  instance.Create(100001, 0, 0, 0);
  // Left and bottom pass the range and are held at its ends. The top, INT32_MIN less itself, and
  // the right, INT32_MAX less itself, are exactly 0.
  EXPECT_EQ((std::vector<int>{instance.bbox_left, instance.bbox_top, instance.bbox_right,
                              instance.bbox_bottom}),
            (std::vector<int>{INT32_MIN, 0, 0, INT32_MAX}));
}

TEST_F(Instances, CreationTakesTheObjectsDefaults) {
  AddSprite(0, {"#.", ".#"});
  game.Sprites.Get(0)->ImageCount = 2;
  CObject &object = AddObject(1, "obj");
  object.SpriteIndex = 0;
  object.Depth = 7;
  object.Solid = true;
  object.Visible = false;
  object.Persistent = true;
  // Code for alarm 3 alone must mark the whole alarm kind as present.
  AddCode(1, ev_alarm, 3, "a = 1");
  CInstance instance;
  instance.Create(100005, 1, 4, 5);
  EXPECT_EQ(instance.id, 100005);
  EXPECT_EQ(instance.image_number, 2);
  EXPECT_EQ(instance.depth, 7);
  EXPECT_TRUE(instance.solid && instance.persistent && !instance.visible && instance.Precise);
  EXPECT_TRUE(instance.HasEventOfKind(ev_alarm));
  EXPECT_FALSE(instance.HasEventOfKind(ev_step));
  EXPECT_FALSE(instance.HasEventOfKind(9));
  EXPECT_EQ(instance.xstart, 4);
  EXPECT_EQ(instance.yprevious, 5);
  EXPECT_EQ(instance.gravity_direction, 270);
  EXPECT_EQ(instance.GetAlarm(0), -1);

  // With no such object only the object index is set; the rest keeps zero values.
  CInstance orphan;
  // Object 9 does not exist, so none of the defaults are copied, and visible stays false.
  orphan.Create(100006, 9, 0, 0);
  EXPECT_EQ(orphan.object_index, 9);
  EXPECT_EQ(orphan.ObjectRef, nullptr);
  EXPECT_EQ(orphan.sprite_index, 0);
  EXPECT_FALSE(orphan.visible);
  EXPECT_FALSE(orphan.HasEventOfKind(ev_alarm));
}

TEST_F(Instances, SpriteChangesResetAnImageBeyondTheNewCountAndAlarmsIgnoreBadIndices) {
  AddSprite(0, {"#"});
  game.Sprites.Get(0)->ImageCount = 2;
  CInstance instance;
  // Index 3 lies beyond a sprite of two images and goes back to 0, while index 1 is still valid
  // and stays.
  instance.image_index = 3;
  instance.SetSprite(0);
  EXPECT_EQ(instance.image_index, 0);
  instance.image_index = 1;
  instance.SetSprite(0);
  EXPECT_EQ(instance.image_index, 1);

  // The alarms are numbered 0 to 7. Writing to -1 or 8 must change nothing, and reading 8 gives
  // -1, the same as an alarm that is not set.
  instance.SetAlarm(-1, 5);
  instance.SetAlarm(8, 5);
  EXPECT_EQ(instance.alarm, (std::array<int32_t, 8>{-1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(instance.GetAlarm(8), -1);
}

TEST_F(Instances, CopyKeepsEveryFieldAndCopiesTheVariables) {
  CInstance original;
  original.id = 100009;
  original.SetHSpeed(4);
  original.alarm[2] = 6;
  original.LocalVars.Set(FirstUserVariableId, 0, RValue(7.0));
  CInstance copy;
  copy.CopyFrom(original);
  // Changed after copying: the copy must keep 7, which shows that it holds variables of its own
  // and does not share the original's.
  original.LocalVars.Set(FirstUserVariableId, 0, RValue(8.0));
  RValue value;
  ASSERT_TRUE(copy.LocalVars.Get(FirstUserVariableId, 0, value));
  EXPECT_EQ(value.Real, 7);
  EXPECT_EQ(copy.id, 100009);
  EXPECT_EQ(copy.hspeed, 4);
  EXPECT_EQ(copy.alarm[2], 6);
}

}  // namespace
