/*
 * Checks how rooms keep their instances and what survives a change of room. The fixture provides a
 * plain and a persistent object; tests fill one running room directly, or define several, reset
 * the running rooms and then enter and change between them. Entering builds a room from its
 * definition, and leaving keeps it if it is persistent and carries persistent instances over to
 * the next. The last instance id, the room request and the input are shared by these steps.
 */
#include "RuntimeWorld.h"

namespace {

class Rooms : public RuntimeWorld {
 protected:
  void SetUp() override {
    RuntimeWorld::SetUp();
    AddObject(0, "obj_plain");
    AddObject(1, "obj_kept").Persistent = true;
    // Each step event adds 1 to n, which later shows that a moved instance still runs its object's
    // code on its own variables.
    AddCode(1, ev_step, 0, "n += 1");
  }
  // Room `index` with instances of the given objects, ids from `firstId`.
  void DefineRoom(int index, std::vector<int> objects, int firstId, bool persistent = false) {
    auto definition = std::make_unique<CRoom>();
    definition->Persistent = persistent;
    // Braces evaluate from left to right, so x takes the id before it is counted up: with firstId
    // 5 the first instance stands at x 5 and has id 5.
    for (int object : objects)
      definition->Instances.push_back({double(firstId), 0, object, firstId++});
    game.Rooms.Set(index, "room" + std::to_string(index), std::move(definition));
  }
  std::vector<int> Ids() {
    std::vector<int> ids;
    for (int i = 0; i < CurrentRoom()->InstanceCount(); ++i)
      ids.push_back(CurrentRoom()->InstanceAt(i)->id);
    return ids;
  }
};

TEST_F(Rooms, DepthSortIsStableWithHighestFirst) {
  MakeRoom();
  // The depths belong to ids 100001 to 100004 in this order, and the two tens must stay as they
  // are.
  for (double depth : {0, 10, 10, -5}) Add(0, 0, 0)->depth = depth;
  room->SortByDepth();
  EXPECT_EQ(Ids(), (std::vector<int>{100002, 100003, 100001, 100004}));
}

TEST_F(Rooms, ARunningCopyTakesTheSettingsButNotTheReservedValues) {
  CRoom definition;
  definition.Caption = "Level 1";
  definition.Speed = 45;
  definition.Reserved1 = 7;
  definition.Reserved2 = -3;
  definition.Backgrounds[2].HSpeed = 1.5;
  definition.Views[7].Object = 4;
  definition.Instances.push_back({10, 20, 0, 57});
  CRunningRoom running(game.Objects.Count());
  running.CopyDefinition(&definition);
  EXPECT_EQ(running.Caption, "Level 1");
  EXPECT_EQ(running.Speed, 45);
  EXPECT_EQ(running.Backgrounds[2].HSpeed, 1.5);
  EXPECT_EQ(running.Views[7].Object, 4);
  EXPECT_EQ(running.Reserved1, 0);
  EXPECT_EQ(running.Reserved2, 0);
  ASSERT_EQ(running.InstanceCount(), 1);
  EXPECT_EQ(running.InstanceAt(0)->id, 57);
  EXPECT_EQ(running.InstanceAt(0)->xstart, 10);
}

TEST_F(Rooms, AddedInstancesTakeFreshIdsAndPurgeRemovesMarkedOnes) {
  MakeRoom();
  game.LastInstanceId = 100;
  EXPECT_EQ(Add(0, 0, 0)->id, 101);
  CInstance *marked = Add(0, 0, 0);
  EXPECT_EQ(marked->id, 102);
  EXPECT_EQ(game.LastInstanceId, 102);
  Add(1, 0, 0);
  // The mark alone takes nothing out of the lists; Purge then removes the instance from the room
  // and from its object's list.
  marked->Destroyed = true;
  EXPECT_EQ(room->ObjectInstanceAt(0, 1), marked);  // until the purge
  room->Purge();
  EXPECT_EQ(Ids(), (std::vector<int>{101, 103}));
  EXPECT_EQ(room->ObjectInstanceCount(0), 1);
  EXPECT_EQ(room->ObjectInstanceCount(1), 1);
  EXPECT_EQ(room->ObjectInstanceCount(7), 0);
}

// At the limit two instances get the same id, because the counter stays where it is.
TEST_F(Rooms, IdsStopAtTheLargestIntegerRatherThanTurnNegative) {
  MakeRoom();
  game.LastInstanceId = INT32_MAX - 1;
  EXPECT_EQ(Add(0, 0, 0)->id, INT32_MAX);
  EXPECT_EQ(Add(0, 0, 0)->id, INT32_MAX);
  EXPECT_EQ(game.LastInstanceId, INT32_MAX);
}

TEST_F(Rooms, EnteringClearsTheRequestAndInputAndLeavingKeepsOnlyPersistentRooms) {
  DefineRoom(0, {0, 0}, 5);
  DefineRoom(1, {0}, 20, true);
  ResetRunningRooms(2);
  RunState().RoomRequest = 1;
  KeyDown(37);
  KeyPress('a');
  EnterRoom(0, true);
  EXPECT_EQ(RunState().RoomRequest, NoRequest);
  EXPECT_EQ(InputState().Keys[37], 0);
  EXPECT_EQ(InputState().KeyboardLastKey, 0);
  EXPECT_EQ(InputState().KeyboardString, "");
  EXPECT_EQ(Ids(), (std::vector<int>{5, 6}));
  ChangeRoom(1);
  EXPECT_EQ(RunningRooms()[0], nullptr);
  // The definition puts this instance at x 20, so 99 later tells the kept room from a rebuilt one.
  CurrentRoom()->InstanceAt(0)->x = 99;
  ChangeRoom(0);
  EXPECT_EQ(Ids(), (std::vector<int>{5, 6}));  // rebuilt from its definition
  ASSERT_NE(RunningRooms()[1], nullptr);
  EXPECT_EQ(RunningRooms()[1]->InstanceAt(0)->x, 99);  // kept as it was left
}

TEST_F(Rooms, PersistentInstancesTravelWithTheirIdsAndVariables) {
  DefineRoom(0, {1, 0}, 5);
  DefineRoom(1, {0}, 20);
  game.LastInstanceId = 100;
  ResetRunningRooms(2);
  EnterRoom(0, true);
  CInstance *kept = CurrentRoom()->InstanceAt(0);
  kept->SetHSpeed(3);
  kept->alarm[1] = 4;
  kept->LocalVars.Set(InternVariableName("n"), 0, RValue(41.0));
  ChangeRoom(1);
  EXPECT_EQ(Ids(), (std::vector<int>{20, 5}));
  // The change uses up one new id, although the traveller keeps its 5 and stands after the room's
  // own instance.
  EXPECT_EQ(game.LastInstanceId, 101);
  CInstance *moved = CurrentRoom()->InstanceAt(1);
  EXPECT_EQ(moved->hspeed, 3);
  EXPECT_EQ(moved->alarm[1], 4);
  EXPECT_EQ(CurrentRoom()->ObjectInstanceAt(1, 0), moved);
  PerformEvent(moved, moved, ev_step, 0);
  RValue n;
  ASSERT_TRUE(moved->LocalVars.Get(InternVariableName("n"), 0, n));
  EXPECT_EQ(n.Real, 42);
}

}  // namespace
