// Files survive a kill at any moment: the real `vnt` plays a game that rewrites a saved
// game, a screen save, a text file, its stored values and high scores and the run's frames
// with two alternating contents, and `vnt pack` rewrites a game file; each is killed
// (SIGKILL) at random moments many times, and after each kill every file must be one of
// the complete contents, and the store must open cleanly with whole tables. Those kills
// show what only the machine can (the store's journal, renames on a real disk); a game's
// own files are also cut off by a simulated kill at every one of their writes in turn.
#include <signal.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "Game_Data.h"
#include "Game_Prepare.h"
#include "Runner_Load.h"
#include "Runner_Register.h"
#include "ToolTest.h"
#include "platform/Store_Sqlite.h"
#include "platform/headless/Headless_Files.h"
#include "platform/headless/Headless_Platform.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_State.h"
#include "runtime/Run_World.h"

namespace {

using namespace tooltest;

pid_t StartVnt(const fs::path &folder, const std::vector<std::string> &arguments) {
  return StartVntProgram(folder, arguments);
}

void KillAfter(pid_t child, std::chrono::microseconds delay) {
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  FinishVntProgram(child);
}

// The files of a folder whose names start with `prefix`, by name.
std::map<std::string, std::string> FilesStartingWith(const fs::path &folder,
                                                     const std::string &prefix) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (const auto &entry : fs::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) files[name] = ReadBytes(entry.path());
  }
  return files;
}

bool IsLeftover(const std::string &name) {
  return name.size() > 1 && name[0] == '.' && name.find(".part-") != std::string::npos;
}

const char *const GameFiles[] = {"text.txt", "game.sav", "screen.bmp"};

class DurableWrites : public ToolTest {
 protected:
  // What a run of N steps leaves: each file of the game, its frames, its stored value.
  struct Version {
    std::map<std::string, std::string> Files, Frames;
  };

  Version Reference(const std::string &game, int steps) {
    fs::path folder = Path("reference" + std::to_string(steps));
    fs::create_directories(folder);
    EXPECT_EQ(FinishVntProgram(StartVnt(folder, {"play", "--steps", std::to_string(steps),
                                                 "--store", "store.db", "--frames", "frames",
                                                 game})),
              0);
    Version version;
    for (const char *name : GameFiles) version.Files[name] = ReadBytes(folder / name);
    version.Frames = FilesStartingWith(folder / "frames", "frame-");
    return version;
  }
};

// The store after a kill: it opens cleanly, the big value is one whole version, and the
// high-score table is one table written whole (a kill between clearing it and adding to
// it leaves the cleared one).
void CheckStore(const fs::path &path, const std::set<std::string> &bigValues, int kill) {
  SqliteStore store(path.string());
  ASSERT_TRUE(store.Check()) << "kill " << kill << ": " << store.LastError();
  ASSERT_TRUE(store.CheckReplacingDamage().empty()) << "kill " << kill;
  const std::string key = "Software/Vantor 4/5150";
  std::optional<StoreValue> big = store.Read(key, "big");
  if (big) {
    const std::string *text = std::get_if<std::string>(&*big);
    ASSERT_TRUE(text && bigValues.count(*text)) << "kill " << kill << ": a mixed stored value";
  }
  std::optional<StoreValue> first = store.Read(key, "Name1");
  if (!first) return;
  for (int place = 1; place <= 10; ++place) {
    std::optional<StoreValue> name = store.Read(key, "Name" + std::to_string(place));
    std::optional<StoreValue> score = store.Read(key, "Value" + std::to_string(place));
    ASSERT_TRUE(name && score) << "kill " << kill << ": place " << place << " missing";
    std::string expected = place == 1 ? std::get<std::string>(*first) : "<nobody>";
    EXPECT_EQ(std::get<std::string>(*name), expected) << "kill " << kill;
    ASSERT_TRUE(expected == "A" || expected == "B" || expected == "<nobody>") << expected;
    EXPECT_EQ(std::get<int64_t>(*score), expected == "A" ? 100 : expected == "B" ? 101 : 0)
        << "kill " << kill << ": place " << place;
  }
}

TEST_F(DurableWrites, EveryFileOfAGameIsOldOrNewAfterAKill) {
  std::string game = Pack(ProjectFolder("durable"), "durable.vnt");
  // Steps alternate two contents from step 2 on; the screen of step 1 shows the room's
  // first drawing, which differs.
  Version first = Reference(game, 1), second = Reference(game, 2), third = Reference(game, 3);
  std::map<std::string, std::set<std::string>> allowed;
  for (const char *name : GameFiles) {
    allowed[name] = {first.Files[name], second.Files[name], third.Files[name]};
    ASSERT_NE(second.Files[name], third.Files[name]) << name << " must tell the versions apart";
    ASSERT_GT(second.Files[name].size(), 500000u) << name << " must take a while to write";
  }
  std::set<std::string> frames;
  for (const auto &[name, bytes] : third.Frames) frames.insert(bytes);
  ASSERT_GE(frames.size(), 3u);
  std::set<std::string> bigValues{std::string(262144, 'A'), std::string(262144, 'B')};

  // How long a run takes to write its files a few times over, to kill it anywhere in them.
  fs::path run = Path("run");
  fs::create_directories(run);
  std::vector<std::string> play{"play", "--store", "store.db", "--frames", "frames", game};
  auto start = std::chrono::steady_clock::now();
  pid_t child = StartVnt(run, play);
  for (int i = 0; i < 2000 && !fs::exists(run / "game.sav"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto firstWrite = std::chrono::steady_clock::now() - start;
  KillAfter(child, std::chrono::microseconds(0));
  auto span = std::chrono::duration_cast<std::chrono::microseconds>(firstWrite) * 3;

  std::mt19937 random(20261215);
  std::set<std::string> seen;
  int midWrite = 0;  // kills that left a temporary behind
  const int kills = 160;
  for (int kill = 0; kill < kills; ++kill) {
    child = StartVnt(run, play);
    KillAfter(child, std::chrono::microseconds(random() % uint64_t(span.count() + 1)));
    for (const char *name : GameFiles) {
      bool exists = fs::exists(run / name);
      if (seen.count(name)) {
        ASSERT_TRUE(exists) << "kill " << kill << ": " << name << " lost";
      }
      if (!exists) continue;
      seen.insert(name);
      ASSERT_TRUE(allowed[name].count(ReadBytes(run / name)))
          << "kill " << kill << ": " << name << " is neither version";
    }
    for (const auto &[name, bytes] : FilesStartingWith(run / "frames", "frame-"))
      ASSERT_TRUE(frames.count(bytes)) << "kill " << kill << ": " << name << " is damaged";
    for (const auto &[name, bytes] : FilesStartingWith(run, ".")) midWrite += IsLeftover(name);
    CheckStore(run / "store.db", bigValues, kill);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(seen.size(), std::size(GameFiles)) << "the kills came before any write";

  // Temporaries of killed writers are ignored, and gone once their file is written again.
  RecordProperty("kills_in_the_middle_of_a_write", midWrite);
  EXPECT_GT(midWrite, 0) << "no kill came in the middle of a write";
  EXPECT_EQ(FinishVntProgram(StartVnt(run, {"play", "--steps", "1", "--store", "store.db", game})),
            0);
  for (const auto &[name, bytes] : FilesStartingWith(run, "."))
    EXPECT_FALSE(IsLeftover(name)) << name;
  for (const char *name : GameFiles) EXPECT_EQ(ReadBytes(run / name), first.Files[name]) << name;
}

// Plays `steps` steps of `game` in this process with its files in `files`.
void PlayWithFiles(const std::string &game, MemoryFiles &files, int steps) {
  RegisterBuiltIns();
  HeadlessPlatform headless;
  Platform platform = CurrentPlatform();
  platform.Files = &files;
  SetCurrentPlatform(platform);
  CGameData &data = TheGame();
  ResetGameWorld(data);
  std::string reason;
  if (LoadGameFile(game, data, &reason) && PrepareGame(data)) {
    SetStepLimit(steps);
    SetGameRunning(false);
    ::Run();
    SetStepLimit(-1);
  }
  ResetGameWorld(data);
}

// The files a game writes by name, cut off by a kill at each write in turn: every file is
// then one complete version, never lost, never a mix. Each step writes a text file (put in
// place when the next step closes it), a saved game, a screen save and a copy, with
// contents alternating.
TEST_F(DurableWrites, EveryFileIsOldOrNewWhicheverWriteAKillCuts) {
  std::string game = PackOneRoomGame("writer", 5152, R"json([{"name": "obj_writer", "Events": {
    "create": [{"number": 0, "actions": [{"ActionId": 34, "Arguments": ["global.v = 0"]}]}],
    "step": [{"number": 0, "actions": [{"ActionId": 34, "Arguments": [
      "global.v = 1 - global.v; c = chr(ord('A') + global.v); file_close(); file_open_write('text.txt'); repeat (3) { file_write_string(c); file_writeln() } game_save('game.sav'); screen_save('screen.bmp'); file_copy('game.sav', 'copy.sav')"
    ]}]}],
    "draw": [{"number": 0, "actions": [{"ActionId": 34, "Arguments": [
      "brush_color = make_color(200 * global.v, 80, 0); draw_rectangle(0, 0, 63, 47)"
    ]}]}]}}])json");
  const char *const names[] = {"text.txt", "game.sav", "screen.bmp", "copy.sav"};
  const int steps = 4;
  std::map<std::string, std::set<std::string>> versions;
  MemoryFiles complete;
  for (int played = 1; played <= steps; ++played) {
    complete = MemoryFiles();
    PlayWithFiles(game, complete, played);
    for (const char *name : names) {
      ASSERT_TRUE(complete.Files.count(name)) << name << " after " << played << " steps";
      versions[name].insert(complete.Files[name]);
    }
  }
  for (const char *name : names) ASSERT_GE(versions[name].size(), 2u) << name;

  // Over the files a whole run left, so that each has an old version to keep.
  MemoryFiles whole;
  whole.Files = complete.Files;
  PlayWithFiles(game, whole, steps);
  ASSERT_GT(whole.Writes(), 20);
  for (int64_t kill = 1; kill <= whole.Writes(); ++kill) {
    MemoryFiles files;
    files.Files = complete.Files;
    files.KillAtWrite(kill);
    PlayWithFiles(game, files, steps);
    ASSERT_TRUE(files.Killed()) << "kill " << kill;
    for (const char *name : names) {
      ASSERT_TRUE(files.Files.count(name)) << "kill " << kill << ": " << name << " lost";
      EXPECT_TRUE(versions[name].count(files.Files[name]))
          << "kill " << kill << ": " << name << " is no version";
    }
    if (HasFailure()) return;
  }
}

// A game file of two versions, large enough that writing it takes a while.
void WriteProject(const fs::path &folder, char fill) {
  WriteBytes(folder / "project.json", R"({"format": 1, "game_id": 77, "room_order": [0]})");
  WriteBytes(folder / "rooms.json", R"([{"name": "room_only"}])");
  WriteBytes(folder / "scripts.json",
             "[{\"name\": \"scr_big\", \"Source\": \"s = '" + std::string(3 << 20, fill) + "'\"}]");
}

TEST_F(DurableWrites, APackedGameIsOldOrNewAfterAKill) {
  std::string projects[2] = {Path("a").string(), Path("b").string()};
  WriteProject(projects[0], 'a');
  WriteProject(projects[1], 'b');
  std::set<std::string> versions;
  for (const std::string &project : projects) versions.insert(ReadBytes(Pack(project, "x.vnt")));
  ASSERT_EQ(versions.size(), 2u);
  ASSERT_GT(versions.begin()->size(), 1000000u);
  fs::remove(Path("x.vnt"));

  std::string out = Path("out.vnt").string();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FinishVntProgram(StartVnt(dir_, {"pack", projects[0], "-o", out})), 0);
  auto span = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  std::mt19937 random(1512);
  for (int kill = 0; kill < 50; ++kill) {
    pid_t child = StartVnt(dir_, {"pack", projects[kill % 2], "-o", out});
    KillAfter(child, std::chrono::microseconds(random() % uint64_t(span.count() + 1)));
    ASSERT_TRUE(fs::exists(out)) << "kill " << kill << ": the game file is lost";
    ASSERT_TRUE(versions.count(ReadBytes(out))) << "kill " << kill << ": a mixed game file";
  }
}

}  // namespace
