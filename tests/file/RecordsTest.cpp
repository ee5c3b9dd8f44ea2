/*
 * Checks the parts of a game file one record at a time, without a whole game: settings, objects
 * with their events and actions, named resource lists, rooms and the room order. Most record tests
 * save into a CStream, copy its bytes into a second stream and load from there, so sizes and
 * limits show up in plain byte counts. The FindEvent tests work on object lists in memory and
 * follow parent links, including links that form a loop.
 */
#include <gtest/gtest.h>

#include "Game_Settings.h"
#include "Resource_List.h"
#include "Runner_Load.h"
#include "resources/Object_Class.h"
#include "resources/Room_Class.h"

namespace {

TEST(FindGameFile, JoinsArgumentsWithSingleSpaces) {
  EXPECT_EQ(FindGameFile({"/games/my", "game.vnt"}, "/nowhere"), "/games/my game.vnt");
  EXPECT_EQ(FindGameFile({"a", "b", "c"}, "/nowhere"), "a b c");
  EXPECT_EQ(FindGameFile({}, "/nowhere/at/all"), std::nullopt);
}

TEST(Settings, SectionWithoutPicturesIs104BytesPlusTheFontName) {
  GameSettings settings;
  settings.ScoreFontName = "Arial";
  CStream out;
  SaveSettings(out, settings);
  // Arial adds its five characters to the fixed part: 104 + 5 = 109 bytes.
  EXPECT_EQ(out.Size(), 104u + 5u);

  settings.KeyEscapeEnds = false;
  settings.Resolution = 3;
  CStream again;
  SaveSettings(again, settings);
  CStream in(again.Bytes());
  GameSettings read;
  ASSERT_TRUE(LoadSettings(in, read));
  EXPECT_FALSE(read.KeyEscapeEnds);
  EXPECT_EQ(read.Resolution, 3);
  EXPECT_EQ(read.ScoreFontName, "Arial");
  // Nothing may be left over: the next section of a file would start at this position.
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(Settings, WrongVersionKeepsEveryDefault) {
  CStream out;
  out.WriteInt(401);
  // 160 bytes of zeros are more than a section needs, so the load fails because of the version and
  // not because the data runs out.
  for (int i = 0; i < 40; ++i) out.WriteInt(0);
  CStream in(out.Bytes());
  GameSettings read;
  // Set away from its default, to show that a refused load puts the defaults back and does not
  // just leave the structure alone.
  read.ShowCursor = false;
  EXPECT_FALSE(LoadSettings(in, read));
  EXPECT_TRUE(read.ShowCursor);
  EXPECT_EQ(read.ScoreBackColor, 12632256);
  EXPECT_EQ(read.ScoreFontName, "Times New Roman");
}

// Values outside 0 to 3 give 800, the same width as resolution 1.
TEST(Settings, FullScreenWidthFollowsResolution) {
  struct Case {
    int resolution, width;
  } cases[] = {{0, 640}, {1, 800}, {2, 1024}, {3, 1280}, {4, 800}, {-1, 800}};
  for (const Case &c : cases) {
    GameSettings settings;
    settings.Resolution = c.resolution;
    EXPECT_EQ(FullScreenWidth(settings), c.width) << c.resolution;
  }
}

// Objects: A (0) with parent B (1), C (2) with parent D (3).
CObjectList ParentFixture() {
  CObjectList objects;
  for (int i = 0; i < 4; ++i) objects.Set(i, std::string(1, char('A' + i)), std::make_unique<CObject>());
  objects.Get(0)->ParentIndex = 1;
  objects.Get(2)->ParentIndex = 3;
  return objects;
}

// GetEvent makes the event if the object has none yet. It returns null for a kind that does not
// exist, such as 9, so the kind passed here must be a real one.
void AddAction(CObject *object, int kind, int number) {
  object->GetEvent(kind, number)->Actions.push_back(std::make_unique<CAction>());
}

TEST(FindEvent, CollisionWithAChildFindsTheEventForItsParent) {
  CObjectList objects = ParentFixture();
  AddAction(objects.Get(0), ev_collision, 3);  // A collides with D
  // Asks for A meeting C (2). A has no event for C, so the search goes on to C's parent D (3). The
  // result names the number the event is stored under, 3, not the 2 asked for.
  FoundEvent found = FindEvent(objects, 0, ev_collision, 2);
  ASSERT_NE(found.Event, nullptr);
  EXPECT_EQ(found.Object, 0);
  EXPECT_EQ(found.Number, 3);
}

TEST(FindEvent, ParentEventsApplyAndTheOwnEventWins) {
  CObjectList objects = ParentFixture();
  AddAction(objects.Get(1), ev_step, 0);
  FoundEvent found = FindEvent(objects, 0, ev_step, 0);
  EXPECT_EQ(found.Object, 1);
  objects.Get(0)->GetEvent(ev_step, 0);  // an empty own event is invisible
  EXPECT_EQ(FindEvent(objects, 0, ev_step, 0).Object, 1);
  AddAction(objects.Get(0), ev_step, 0);
  EXPECT_EQ(FindEvent(objects, 0, ev_step, 0).Object, 0);
  EXPECT_EQ(FindEvent(objects, 2, ev_step, 0).Event, nullptr);
  // An object index past the end of the list, and on the next line an event kind that does not
  // exist, find nothing instead of failing.
  EXPECT_EQ(FindEvent(objects, 9, ev_step, 0).Event, nullptr);
  EXPECT_EQ(FindEvent(objects, 0, 9, 0).Event, nullptr);
}

TEST(FindEvent, ParentChainsThatLoopEnd) {
  CObjectList objects = ParentFixture();
  objects.Get(1)->ParentIndex = 0;  // A -> B -> A
  objects.Get(3)->ParentIndex = 2;  // C -> D -> C
  // A collision search follows both chains, here A and B against C and D. With both looping it has
  // to notice that it is back at a pair already tried.
  EXPECT_EQ(FindEvent(objects, 0, ev_collision, 2).Event, nullptr);
  EXPECT_FALSE(HasEventKind(objects, 0, ev_step));
  AddAction(objects.Get(1), ev_step, 0);
  EXPECT_TRUE(HasEventKind(objects, 0, ev_step));
  EXPECT_FALSE(HasEventKind(objects, 0, ev_draw));
}

// Chains longer than the pairs a search keeps without allocating: the event at the far end
// is found, and a long loop without it still ends.
TEST(FindEvent, LongParentChainsAreSearchedToTheirEnd) {
  CObjectList objects;
  constexpr int kLength = 20;
  for (int i = 0; i < kLength; ++i) {
    objects.Set(i, "o" + std::to_string(i), std::make_unique<CObject>());
    // Object 0 points to 1, 1 to 2 and so on up to 19, which gets -1 for no parent.
    objects.Get(i)->ParentIndex = i + 1 < kLength ? i + 1 : -1;
  }
  AddAction(objects.Get(kLength - 1), ev_step, 0);
  FoundEvent found = FindEvent(objects, 0, ev_step, 0);
  ASSERT_NE(found.Event, nullptr);
  EXPECT_EQ(found.Object, kLength - 1);
  objects.Get(kLength - 1)->ParentIndex = 0;  // the chain closes into a loop
  // Starting at 3, the search passes 19, goes on through 0, 1 and 2 and comes back to 3, where it
  // must stop.
  EXPECT_EQ(FindEvent(objects, 3, ev_draw, 0).Event, nullptr);
  EXPECT_EQ(FindEvent(objects, 3, ev_step, 0).Object, kLength - 1);
}

TEST(Objects, RecordWithoutEventsAndHighKeyNumbers) {
  CObject object;
  CStream out;
  object.Save(out);
  // 4 + 28 + 36 = 68 bytes for an object that has no events at all.
  EXPECT_EQ(out.Size(), 4u + 28u + 9u * 4u);

  AddAction(&object, ev_keyboard, 112);
  // A neighbouring number without an event gives null, although 112 has one.
  EXPECT_EQ(object.OwnEvent(ev_keyboard, 111), nullptr);
  EXPECT_NE(object.OwnEvent(ev_keyboard, 112), nullptr);
  EXPECT_EQ(object.GetEvent(9, 0), nullptr);
}

TEST(Objects, ActionsWithMoreThanEightArgumentsFailTheRecord) {
  CAction action;
  // Eight arguments are the most a record may hold, so the valid indices are 0 to 7. Asking for
  // any other gives an empty text.
  action.Arguments.assign(8, "x");
  CStream out;
  action.Save(out);
  CStream in(out.Bytes());
  CAction read;
  ASSERT_TRUE(read.Load(in));
  EXPECT_EQ(read.ArgumentText(7), "x");
  EXPECT_EQ(read.ArgumentText(8), "");
  EXPECT_EQ(read.ArgumentText(-1), "");

  action.Arguments.push_back("y");
  CStream tooMany;
  action.Save(tooMany);
  CStream in2(tooMany.Bytes());
  // Save writes the ninth argument without complaint; the limit is enforced on loading.
  EXPECT_FALSE(read.Load(in2));
}

TEST(ResourceList, EmptyEntriesKeepIndicesAndNeverMatch) {
  CObjectList objects;
  objects.Set(0, "wall", std::make_unique<CObject>());
  objects.Set(2, "ball", std::make_unique<CObject>());
  CStream out;
  out.WriteInt(400);
  // The stored count is the real count times the mode word: 3 * 7 = 21, which Load, given 7, turns
  // back into 3.
  out.WriteInt(3 * 7);  // stored count for mode word 7
  for (int i = 0; i < 3; ++i) {
    out.WriteBool(objects.Exists(i));
    // An empty entry takes up its flag and nothing more, yet it still uses an index, so "ball"
    // stays at 2.
    if (!objects.Exists(i)) continue;
    out.WriteString(objects.NameOf(i));
    objects.Get(i)->Save(out);
  }
  CStream in(out.Bytes());
  CObjectList read;
  ASSERT_TRUE(read.Load(in, 7));
  EXPECT_EQ(read.Count(), 3);
  EXPECT_FALSE(read.Exists(1));
  EXPECT_EQ(read.FindByName("ball"), 2);
  // The empty entry at index 1 must not be found by an empty name. The next line shows that case
  // matters.
  EXPECT_EQ(read.FindByName(""), -1);
  EXPECT_EQ(read.FindByName("Ball"), -1);
  EXPECT_EQ(read.Name(1), "<undefined>");
  EXPECT_EQ(read.Name(5), "<undefined>");
  EXPECT_EQ(read.Name(2), "ball");
}

TEST(Rooms, RecordSizeAndLimits) {
  CRoom room;
  room.Caption = "Level";
  CStream out;
  room.Save(out);
  EXPECT_EQ(out.Size(), 728u + 5u);

  room.Instances.push_back({100, 50, 3, 57});
  CStream withInstance;
  room.Save(withInstance);
  CStream in(withInstance.Bytes());
  CRoom read;
  ASSERT_TRUE(read.Load(in));
  ASSERT_EQ(read.Instances.size(), 1u);
  EXPECT_EQ(read.Instances[0].X, 100);
  EXPECT_EQ(read.Instances[0].ObjectIndex, 3);
  EXPECT_EQ(read.Instances[0].Id, 57);
  EXPECT_EQ(read.Layer(8), nullptr);
  EXPECT_EQ(read.View(-1), nullptr);

  // A ninth layer cannot be held.
  std::vector<uint8_t> bytes = out.Bytes();
  // The caption's five characters are part of this offset, 45 in all, so another caption above
  // would move it. Numbers are stored lowest byte first, so changing one byte is enough to make
  // the count 9.
  size_t layerCountAt = 4 + 4 + 5 + 32;
  bytes[layerCountAt] = 9;
  CStream nine(bytes);
  EXPECT_FALSE(read.Load(nine));
}

TEST(RoomOrder, Neighbours) {
  CRoomOrder order;
  order.Rooms = {4, 2, 7};
  EXPECT_EQ(order.FirstRoom(), 4);
  EXPECT_EQ(order.LastRoom(), 7);
  EXPECT_EQ(order.PreviousRoom(2), 4);
  EXPECT_EQ(order.NextRoom(2), 7);
  EXPECT_EQ(order.NextRoom(4), 2);
  EXPECT_EQ(order.PreviousRoom(4), -1);
  EXPECT_EQ(order.NextRoom(7), -1);
  // Room 5 is not in the order, which gives -1 just as the ends of the order do.
  EXPECT_EQ(order.NextRoom(5), -1);
  order.Rooms = {3};
  EXPECT_EQ(order.PreviousRoom(3), -1);
  EXPECT_EQ(order.NextRoom(3), -1);

  CStream zero;
  zero.WriteInt(400);
  zero.WriteInt(0);
  CStream in(zero.Bytes());
  // An order without a single room is refused on loading.
  EXPECT_FALSE(order.Load(in));
}

}  // namespace
