// Game commands whose edge cases no scenario game shows well.

#include "RuntimeWorld.h"
#include "runtime/Run_Command_Game.h"

namespace {

// A 64 by 32 room with a solid wall object and a mover that is not set solid, both using sprite 0.
// The room size is set after MakeRoom, which has to supply the room first.
class Commands : public RuntimeWorld {
 protected:
  void SetUp() override {
    RuntimeWorld::SetUp();
    AddBoxSprite(0, 0, 0, 15, 15, 0, 0);
    AddObject(0, "obj_wall").SpriteIndex = 0;
    game.Objects.Get(0)->Solid = true;
    AddObject(1, "obj_mover").SpriteIndex = 0;
    MakeRoom();
    room->Width = 64;
    room->Height = 32;
  }
};

TEST_F(Commands, MoveRandomInARoomFullOfSolidsStaysWhereItIs) {
  // Walls 16 apart from (-16, -16) to (64, 32) fill the room and a border around it, leaving no
  // free spot to pick.
  for (int x = -16; x < 80; x += 16)
    for (int y = -16; y < 48; y += 16) Add(0, x, y)->SetPosition(x, y);
  CInstance *mover = Add(1, 500, 500);
  MoveRandom(*mover, 0, 0);
  EXPECT_EQ(mover->x, 500);
  EXPECT_EQ(mover->y, 500);
}

TEST_F(Commands, PreciseBounceAtSpeedZeroTurnsRound) {
  CInstance *mover = Add(1, 100, 100);
  mover->SetDirection(30);
  MoveBounce(*mover, true, false);
  // The direction is kept at speed zero, and the bounce adds 180 to 30.
  EXPECT_EQ(mover->Direction(), 210);
}

TEST_F(Commands, FindSkipsMarkedInstancesAndCountsLiveOnes) {
  CInstance *a = Add(1, 0, 0);
  Add(1, 0, 0);
  CInstance *c = Add(1, 0, 0);
  Add(0, 0, 0);
  a->Destroyed = true;
  EXPECT_EQ(FindInstance(1, 1), c);
  EXPECT_EQ(FindInstance(1, 2), nullptr);
  EXPECT_EQ(CountInstances(1), 2);
  // Counts across objects: two live movers and the wall.
  EXPECT_EQ(CountInstances(-3), 3);
  EXPECT_EQ(CountInstances(a->id), 0);
  EXPECT_EQ(CountInstances(c->id), 1);
  EXPECT_EQ(CountInstances(-7), 0);
  // A grid size of 0 counts as snapped.
  EXPECT_TRUE(IsSnapped(*c, 0, 0));
}

TEST_F(Commands, AChangedInstanceKeepsItsIdAndIsFoundByIt) {
  CInstance *old = Add(1, 0, 0);
  old->alarm[2] = 5;
  ChangeInstance(*old, 0, false);
  ASSERT_EQ(room->ObjectInstanceCount(0), 1);
  CInstance *changed = room->ObjectInstanceAt(0, 0);
  EXPECT_TRUE(old->Destroyed);
  EXPECT_EQ(changed->id, old->id);
  EXPECT_EQ(changed->alarm[2], 5);
  EXPECT_TRUE(changed->solid);
  // The old instance has the same id but is marked destroyed, so the lookup must pass it over.
  EXPECT_EQ(FindInstance(old->id, 0), changed);
  EXPECT_EQ(CountInstances(1), 0);
}

}  // namespace
