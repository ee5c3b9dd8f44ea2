// The saved-game file, byte for byte, and the loader's answers to files it must refuse.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "RuntimeWorld.h"
#include "runtime/Run_Save.h"

namespace {

namespace fs = std::filesystem;

// The expected bytes, written field by field in the file's primitives: little-endian
// 32-bit integers, 8-byte doubles, booleans as integers, strings with their length.
class Bytes {
 public:
  Bytes &Int(int32_t value) {
    // The cast to unsigned comes first, so a negative number yields its two's complement bytes,
    // lowest byte first: 400 is 0x190 and becomes 90 01 00 00.
    for (int i = 0; i < 4; ++i) bytes_ += char(uint32_t(value) >> (8 * i) & 0xFF);
    return *this;
  }
  Bytes &Real(double value) {
    char raw[8];
    std::memcpy(raw, &value, 8);
    bytes_.append(raw, 8);
    return *this;
  }
  Bytes &Bool(bool value) { return Int(value ? 1 : 0); }
  Bytes &Text(const std::string &value) {
    // The length counts bytes and no terminator follows, so "cave" takes 4 + 4 bytes and a zero
    // byte inside a text is kept.
    Int(int32_t(value.size()));
    bytes_ += value;
    return *this;
  }
  const std::string &Str() const { return bytes_; }

 private:
  std::string bytes_;
};

std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Sets up three rooms of which room 1 is running and holds one instance, with distinct values
// spread over the fields so that swapped or dropped ones show in the bytes. The running rooms live
// in RunningRooms(), not in the base's room member, which stays null here, so the base's Add()
// cannot be used.
class SavedGames : public RuntimeWorld {
 protected:
  void SetUp() override {
    RuntimeWorld::SetUp();
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders; leftovers under the same name are removed first.
    folder =
        fs::temp_directory_path() / ("vantor-save-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    game.GameId = 77;
    AddBoxSprite(0, 0, 0, 15, 15, 0, 0);
    AddObject(0, "obj_a").SpriteIndex = 0;
    AddCode(0, ev_step, 0, "");
    for (int i = 0; i < 3; ++i)
      game.Rooms.Set(i, "room" + std::to_string(i), std::make_unique<CRoom>());
    ResetRunningRooms(3);
    RunningRooms()[1] = std::make_unique<CRunningRoom>(game.Objects.Count());
    CRunningRoom &running = *RunningRooms()[1];
    SetCurrentRoom(&running);
    SetCurrentRoomIndex(1);
    running.Caption = "cave";
    running.Speed = 30;
    running.Backgrounds[2].X = 1.5;
    running.Views[3].Object = 0;
    instance = running.AddInstance(0, 10.25, 20);
    instance->alarm[4] = 6;
    instance->LocalVars.Set(InternVariableName("v"), 0, RValue(std::string("hi")));
    instance->Destroyed = true;
    RunState().Score = 12;
    RunState().Lives = 2;
    RunState().TransitionSteps = 40;
    GlobalVariables().Set(InternVariableName("g"), 1, RValue(3.0));
  }
  void TearDown() override {
    fs::remove_all(folder);
    RuntimeWorld::TearDown();
  }

  std::string File(const std::string &name) const { return (folder / name).string(); }
  // The messages shown so far.
  const std::vector<std::string> &Shown() const { return platform.Dialogs.Log; }

  fs::path folder;
  // Owned by the running room. A successful load replaces the rooms, so the pointer must be
  // fetched again before its next use.
  CInstance *instance = nullptr;
};

// A value takes up the same fields whatever its kind, 0 for a real and 1 for a string, with the
// unused one zero or empty. With empty text it is 4 + 8 + 4 + 12 = 28 bytes, the size the
// damaged-room test counts with.
void ExpectedValue(Bytes &bytes, int32_t kind, double real, const std::string &text) {
  bytes.Int(kind).Real(real).Text(text).Int(0).Int(0).Int(0);
}

// Spells the file out by hand instead of loading it, so a writer and a loader that share a mistake
// cannot hide it from this test.
TEST_F(SavedGames, TheFileHoldsEveryFieldInItsOrder) {
  ASSERT_TRUE(SaveGame(File("a.sav")));
  const CInstance &i = *instance;
  Bytes expected;
  // The header is eight integers, 32 bytes: the version 400 and the game id first, the transition
  // steps, score and lives from SetUp last.
  expected.Int(400).Int(77).Int(1).Int(0).Int(0).Int(40).Int(12).Int(2);
  // globals: g with index 1 set, so index 0 is the real 0
  expected.Int(400).Int(1).Int(InternVariableName("g")).Int(2);
  ExpectedValue(expected, 0, 0, "");
  ExpectedValue(expected, 0, 3, "");
  // One presence flag per room slot: room 0 has no running room, room 1 does and its record
  // follows at once. The flag of room 2 comes after that record, as the last thing in the file.
  expected.Bool(false).Bool(true);
  expected.Int(400).Text("cave").Int(640).Int(480).Int(0).Int(0).Int(30).Bool(false);
  expected.Int(12632256).Bool(true).Int(8);
  for (int layer = 0; layer < 8; ++layer)
    expected.Bool(false)
        .Bool(false)
        .Int(-1)
        .Real(layer == 2 ? 1.5 : 0)
        .Real(0)
        .Bool(true)
        .Bool(true)
        .Real(0)
        .Real(0);
  expected.Bool(false).Int(8);
  for (int view = 0; view < 8; ++view) {
    expected.Bool(false);
    for (int32_t value : {0, 0, 640, 480, 0, 0, 32, 32, -1, -1, view == 3 ? 0 : -1})
      expected.Int(value);
  }
  expected.Int(1);
  expected.Int(i.id).Int(0).Int(0).Real(0).Real(-1).Real(1).Real(1).Int(-1).Real(0).Bool(false);
  for (double value : {10.25, 20.0, 10.25, 20.0, 10.25, 20.0, 0.0, 0.0, 0.0, 270.0, 0.0, 0.0, 0.0})
    expected.Real(value);
  // The 16 by 16 box starts at the instance's position: 10.25 + 15 = 25.25 is stored as 25 on the
  // right, and 20 + 15 = 35 at the bottom.
  expected.Int(10).Int(25).Int(20).Int(35);            // left, right, top, bottom
  expected.Bool(true).Bool(false).Bool(false).Int(0);  // visible, solid, persistent, object
  for (int alarm = 0; alarm < 8; ++alarm) expected.Int(alarm == 4 ? 6 : -1);
  expected.Bool(true);
  for (int kind = 0; kind < 9; ++kind) expected.Bool(kind == ev_step);
  expected.Int(400).Int(1).Int(InternVariableName("v")).Int(1);
  ExpectedValue(expected, 1, 0, "hi");
  expected.Bool(false);
  EXPECT_EQ(ReadFile(File("a.sav")), expected.Str());
  EXPECT_EQ(QuickSaveFileName(), "_save77.sav");
}

// Further states, each built on the one before: the fixture's, then more rooms, instances
// in motion with alarms, arrays and strings, then views and layers changed in play.
void AddSecondObjectAndRooms(CGameData &game) {
  game.Objects.Set(1, "obj_b", std::make_unique<CObject>());
  game.Objects.Get(1)->SpriteIndex = 0;
  RunningRooms()[0] = std::make_unique<CRunningRoom>(game.Objects.Count());
  CRunningRoom &first = *RunningRooms()[0];
  // The length of 9 is given because the text has a zero byte inside; without it the caption would
  // end after the first five bytes.
  first.Caption = std::string("h\xe9llo\0end", 9);
  first.Persistent = true;
  first.Width = 320;
  first.Height = 200;
  first.Reserved1 = -7;
  first.Reserved2 = 123456;
  first.BackgroundColor = 0x123456;
  first.BackgroundShowColor = false;
  CInstance *kept = first.AddInstance(1, -3.5, 1e9);
  kept->persistent = true;
  kept->visible = false;
  kept->SetSpeed(4.25);
  kept->SetDirection(33.3);
}

void SetMotionAlarmsAndVariables(CRunningRoom &room, CInstance &instance) {
  instance.SetSprite(0);
  instance.image_index = 2.75;
  instance.image_single = 1;
  instance.image_speed = -0.5;
  instance.SetScale(2);
  instance.SetMask(0);
  instance.depth = -1e-300;
  instance.solid = true;
  instance.friction = 0.1;
  instance.gravity = 0.5;
  instance.gravity_direction = 180;
  instance.SetHSpeed(-2);
  instance.SetVSpeed(1.5);
  for (int alarm = 0; alarm < 8; ++alarm) instance.alarm[alarm] = alarm * 7 - 3;
  instance.Destroyed = false;
  CVariableList &locals = instance.LocalVars;
  // Writing index 1002 makes a long array with gaps before it. Negative zero equals 0.0 in a
  // comparison, so it takes the byte check to tell whether its sign was kept.
  locals.Set(InternVariableName("grid"), 1002, RValue(-0.0));
  locals.Set(InternVariableName("grid"), 3, RValue(std::string("\x01\xff\r\n", 4)));
  locals.Set(InternVariableName("empty"), 0, RValue(std::string()));
  CInstance *other = room.AddInstance(1, 7, 8);
  other->alarm[0] = 0;
  other->Destroyed = true;
  CVariableList &globals = GlobalVariables();
  globals.Set(InternVariableName("names"), 2, RValue(std::string(300, 'x')));
  globals.Set(InternVariableName("huge"), 0, RValue(1.7976931348623157e308));
}

void ChangeViewsAndLayers(CRunningRoom &room) {
  room.ViewsEnabled = true;
  for (int i = 0; i < RoomViewCount; ++i) {
    CView &view = room.Views[i];
    view.Visible = i % 2 == 0;
    view.Left = i * 10;
    view.Top = -i;
    view.Width = 100 + i;
    view.Height = 50 + i;
    view.X = i * 3;
    view.Y = i * 5;
    view.HBorder = 16;
    view.VBorder = 8 + i;
    view.HSpeed = i - 1;
    view.VSpeed = -1;
    // View 1 points at obj_b, which an earlier state added, so this change depends on the order of
    // the states.
    view.Object = i == 1 ? 1 : -1;
  }
  for (int i = 0; i < RoomLayerCount; ++i) {
    CRoom::CBackground &layer = room.Backgrounds[i];
    layer.Visible = i < 3;
    layer.Foreground = i == 2;
    layer.Index = i == 0 ? 0 : -1;
    layer.X = i * 0.125;
    layer.Y = -i * 1.5;
    layer.HTiled = i % 2 == 1;
    layer.VTiled = i % 3 == 0;
    layer.HSpeed = 0.25 * i;
    layer.VSpeed = -0.75;
  }
  RunState().TransitionKind = 3;
  RunState().TransitionTime = 900;
  RunState().Score = -15;
  RunState().Lives = 0;
}

// Saved games keep the bytes they have always had: each state's file equals the fixture
// written by an earlier version, and loading it and saving again gives the same bytes.
// VANTOR_BLESS=1 rewrites the fixtures, for review before commit.
TEST_F(SavedGames, EachStateSavesAsItsFixtureAndLoadsBackToTheSameBytes) {
  struct State {
    const char *Name;
    std::function<void()> Change;
  };
  // The changes run on whatever the previous load left. They look up the room and the instance
  // when called, not when this table is built, so they do not touch objects that a load has
  // replaced.
  const State states[] = {
      {"one_room", [] {}},
      {"two_rooms", [this] { AddSecondObjectAndRooms(game); }},
      {"motion_alarms_variables",
       [this] { SetMotionAlarmsAndVariables(*RunningRooms()[1], *instance); }},
      {"views_layers", [] { ChangeViewsAndLayers(*RunningRooms()[1]); }},
  };
  const char *bless = std::getenv("VANTOR_BLESS");
  for (const State &state : states) {
    SCOPED_TRACE(state.Name);
    state.Change();
    fs::path fixture =
        fs::path(VANTOR_TEST_DATA) / "runtime" / "saves" / (state.Name + std::string(".sav"));
    ASSERT_TRUE(SaveGame(File("state.sav")));
    std::string saved = ReadFile(File("state.sav"));
    if (bless && *bless == '1') WriteFile(fixture, saved);
    ASSERT_TRUE(fs::exists(fixture));
    EXPECT_EQ(saved, ReadFile(fixture));
    // Loads the fixture and not the file just saved, so the check covers reading stored files as
    // well as writing them.
    ASSERT_TRUE(LoadGame(fixture.string()));
    ASSERT_TRUE(SaveGame(File("again.sav")));
    EXPECT_EQ(ReadFile(File("again.sav")), ReadFile(fixture));
    instance = CurrentRoom()->InstanceAt(0);
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SavedGames, LoadingRestoresTheSavedStateWithoutEventsAndKeepsTheIdCounter) {
  AddCode(0, ev_create, 0, "global.events += 1");
  AddCode(0, ev_other, 4, "global.events += 1");
  ASSERT_TRUE(SaveGame(File("a.sav")));
  // The state is changed after the save, so that a position, variable, score or number of lives
  // left untouched by the load would show.
  instance->Destroyed = false;
  instance->SetPosition(99, 99);
  instance->LocalVars.Clear();
  RunState().Score = 0;
  RunState().Lives = 0;
  GlobalVariables().Clear();
  RunningRooms()[2] = std::make_unique<CRunningRoom>(game.Objects.Count());
  // The counter is not part of the file. It stays at its higher value, so ids handed out after the
  // save are not given out a second time.
  game.LastInstanceId = 100050;

  ASSERT_TRUE(LoadGame(File("a.sav")));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(CurrentRoomIndex(), 1);
  ASSERT_EQ(CurrentRoom(), RunningRooms()[1].get());
  EXPECT_FALSE(RunningRooms()[0]);
  EXPECT_FALSE(RunningRooms()[2]);
  const CInstance &loaded = *CurrentRoom()->InstanceAt(0);
  EXPECT_EQ(loaded.x, 10.25);
  EXPECT_EQ(loaded.bbox_right, 25);
  EXPECT_TRUE(loaded.Destroyed);
  EXPECT_EQ(loaded.alarm[4], 6);
  // The file stores the object as an index, 0 here; loading has to turn it back into a pointer and
  // enter the instance in the per-object list.
  EXPECT_EQ(loaded.ObjectRef, game.Objects.Get(0));
  EXPECT_EQ(CurrentRoom()->ObjectInstanceAt(0, 0), &loaded);
  RValue v;
  ASSERT_TRUE(loaded.LocalVars.Get(InternVariableName("v"), 0, v));
  EXPECT_EQ(v.Str, "hi");
  EXPECT_EQ(RunState().Score, 12);
  EXPECT_EQ(RunState().Lives, 2);
  EXPECT_EQ(Global("g"), 0);  // index 0 of g, which the save holds as the real 0
  EXPECT_EQ(Global("events"), -1);
  EXPECT_EQ(game.LastInstanceId, 100050);
  // Saving the loaded game gives the same file again.
  ASSERT_TRUE(SaveGame(File("b.sav")));
  EXPECT_EQ(ReadFile(File("a.sav")), ReadFile(File("b.sav")));
}

TEST_F(SavedGames, FilesThatDoNotFitChangeNothingAndSayWhy) {
  ASSERT_TRUE(SaveGame(File("good.sav")));
  std::string good = ReadFile(File("good.sav"));
  std::string otherVersion = good, otherGame = good, longer = good + "x";
  // Integers are stored low byte first, so changing one byte is enough: offset 0 turns version 400
  // into 401, offset 4 turns game id 77 into 78.
  otherVersion[0] = char(0x91);  // 401
  otherGame[4] = 78;
  WriteFile(File("version.sav"), otherVersion);
  WriteFile(File("game.sav"), otherGame);
  // Five bytes take away the last room flag and one byte of the value before it.
  WriteFile(File("cut.sav"), good.substr(0, good.size() - 5));
  WriteFile(File("longer.sav"), longer);
  std::string badRoom = good;
  // The room record's version, after the header, the globals and the first room's flag.
  size_t roomVersion = 32 + 16 + 2 * 28 + 4 + 4;
  // The sum is 112: header 32, list head 16, two empty-text values of 28, two room flags of 4. The
  // check stops the test if the layout moves, since the next line would then damage another field.
  ASSERT_EQ(badRoom.substr(roomVersion, 4), Bytes().Int(400).Str());
  badRoom[roomVersion] = 0;
  WriteFile(File("room.sav"), badRoom);

  struct Case {
    std::string File;
    std::string Message;  // empty: nothing is shown
  };
  const std::vector<Case> cases = {
      {"missing.sav", ""},
      {"version.sav", "message: Cannot load game saved with other version."},
      {"game.sav", "message: This is a save file for a different game!"},
      {"cut.sav",
       "message: Cannot load the game from " + File("cut.sav") + ": the file is damaged."},
      {"longer.sav",
       "message: Cannot load the game from " + File("longer.sav") + ": the file is damaged."},
      {"room.sav",
       "message: Cannot load the game from " + File("room.sav") + ": the file is damaged."},
  };
  for (bool exclusive : {false, true}) {
    game.Settings.ExclusiveMode = exclusive;
    for (const Case &c : cases) {
      SCOPED_TRACE(c.File + (exclusive ? " exclusive" : ""));
      CRunningRoom *before = CurrentRoom();
      // The good file holds a score of 12, so a loader that applied the header before it met the
      // damage further on would be caught by the 5.
      RunState().Score = 5;
      platform.Dialogs.Log.clear();
      EXPECT_FALSE(LoadGame(File(c.File)));
      EXPECT_EQ(CurrentRoom(), before);
      EXPECT_EQ(RunState().Score, 5);
      // The same pointer, not just an equal instance: a refused file must not have rebuilt the
      // room.
      EXPECT_EQ(CurrentRoom()->InstanceAt(0), instance);
      std::vector<std::string> expected;
      if (!c.Message.empty() && !exclusive) expected.push_back(c.Message);
      EXPECT_EQ(Shown(), expected);
    }
  }
}

TEST_F(SavedGames, AFailedSaveKeepsThePreviousFile) {
  ASSERT_TRUE(SaveGame(File("keep.sav")));
  std::string before = ReadFile(File("keep.sav"));
  RunState().Score = 1000;
  fs::create_directories(folder / "locked");
  fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  bool saved = SaveGame(File("locked/new.sav"));
  // Given back before the checks, because TearDown has to delete the folder.
  fs::permissions(folder / "locked", fs::perms::owner_all);
  if (!fs::exists(folder / "locked" / "new.sav")) {  // root may write anyway
    EXPECT_FALSE(saved);
    EXPECT_EQ(Shown().back(), "message: Cannot save the game to " + File("locked/new.sav") + ".");
  }
  // A directory in the way of the rename fails the save; the old file stays whole.
  fs::create_directories(folder / "dir.sav");
  EXPECT_FALSE(SaveGame(File("dir.sav")));
  EXPECT_EQ(ReadFile(File("keep.sav")), before);
}

}  // namespace
