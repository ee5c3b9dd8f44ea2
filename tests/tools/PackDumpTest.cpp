#include <sys/stat.h>

#include <QImage>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "Game_Write.h"
#include "Runner_Load.h"
#include "ToolTest.h"
#include "platform/headless/Headless_Platform.h"

using namespace tooltest;

namespace {

// Every file below `dir` by its relative path, with its bytes.
std::map<std::string, std::string> FolderContents(const fs::path &dir) {
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file())
      files[entry.path().lexically_relative(dir).string()] = ReadBytes(entry.path());
  return files;
}

class PackDump : public ToolTest {};

TEST_F(PackDump, PackOfADumpGivesTheSameBytesAndDumpOfAPackTheSameProject) {
  const std::vector<std::pair<std::string, fs::path>> projects = {
      {"rich", ProjectFolder("rich")},
      {"demo", fs::path(VANTOR_TEST_DATA) / ".." / "examples" / "demo"}};
  for (const auto &[name, folder] : projects) {
    SCOPED_TRACE(name);
    std::string first = Pack(folder, name + "-1.vnt");
    fs::path dumped = Dump(first, name + "-dump-1");
    std::string second = Pack(dumped, name + "-2.vnt");
    EXPECT_TRUE(ReadBytes(first) == ReadBytes(second));
    EXPECT_EQ(FolderContents(dumped), FolderContents(Dump(second, name + "-dump-2")));
    EXPECT_EQ(Info(first), Info(second));
  }
}

TEST_F(PackDump, FileNamesFromResourceNamesStayInsideTheFolderAndKeepTheTrueNameInJson) {
  fs::path dumped = Dump(Pack(ProjectFolder("rich"), "rich.vnt"), "dump");
  auto files = FolderContents(dumped);
  // "../escape", "a/b", "twin" and "Twin", an empty name, non-ASCII names and file type.
  for (const char *expected :
       {"sprites/___escape/0.png", "sprites/___escape/1.png", "sprites/a_b/0.png",
        "sprites/twin/0.png", "sprites/Twin_2/0.png", "scripts/unnamed.txt", "backgrounds/caf_.png",
        "sounds/th_me.mid", "sounds/twin.ogg", "information.txt",
        // the code action's text, and an argument that runs over two lines
        "actions/parent/create_0_0_0.txt", "actions/child/draw_0_0_0.txt"})
    EXPECT_EQ(files.count(expected), 1u) << expected;
  for (const auto &entry : fs::directory_iterator(dir_))  // nothing written beside the dump
    EXPECT_TRUE(entry.path().filename() == "dump" || entry.path().filename() == "rich.vnt")
        << entry.path();

  auto sprites = nlohmann::json::parse(files["sprites.json"]);
  EXPECT_EQ(sprites[0]["name"], "../escape");
  EXPECT_EQ(sprites[4]["name"], "a/b");
  EXPECT_TRUE(sprites[1].is_null());
  auto rooms = nlohmann::json::parse(files["rooms.json"]);
  EXPECT_EQ(rooms[0]["Caption"], "Hall \u00b1 caf\u00e9");  // bytes 0xB1 and 0xE9
  EXPECT_EQ(files["actions/child/draw_0_0_0.txt"], "'Line one' +\n'Line two'");
}

// Writes the sprite record of a 2x2 sprite whose one image is a bitmap file of 24 or 16
// bits per pixel (rows padded to four bytes).
void WriteBitmapSprite(CStream &s, int bits) {
  for (int32_t value : {400, 2, 2, 0, 1, 1, 0}) s.WriteInt(value);
  s.WriteBool(true);
  s.WriteInt(0);
  for (bool flag : {true, true, false}) s.WriteBool(flag);
  for (int32_t value : {0, 0, 1, 0}) s.WriteInt(value);  // origin, image count, scheme 0
  const uint8_t pixels24[] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 9, 9, 9, 0};
  const uint8_t pixels16[] = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F};
  uint8_t size = bits == 24 ? sizeof pixels24 : sizeof pixels16;
  const uint8_t header[] = {'B',
                            'M',
                            uint8_t(54 + size),
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            54,
                            0,
                            0,
                            0,
                            40,
                            0,
                            0,
                            0,
                            2,
                            0,
                            0,
                            0,
                            2,
                            0,
                            0,
                            0,
                            1,
                            0,
                            uint8_t(bits),
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0};
  s.WriteBytes(header, sizeof header);
  s.WriteBytes(bits == 24 ? pixels24 : pixels16, size);
}

void WriteAction(CStream &s, const std::string &argument) {
  for (int32_t value : {400, 1, 400, 1, -1, 0, 1}) s.WriteInt(value);
  s.WriteString(argument);
}

// A loadable file in a form the packer never writes: a mode word that does not divide the
// stored counts, pictures flagged but not stored, bitmap-file images (one of 16 bits), a
// picture without pixels, an event given twice, an event without actions, rooms with
// fewer than eight layers and views, and trailing bytes.
std::vector<uint8_t> UnusualGameFile() {
  CStream s;
  for (int32_t value : {1234321, 400, 7, 99}) s.WriteInt(value);
  GameSettings settings;
  settings.ScoreUseBackImage = true;  // with no picture: stored as scheme -1
  SaveSettings(s, settings);

  s.WriteInt(400), s.WriteInt(10);  // 10 div 7: one sound
  s.WriteBool(true), s.WriteString("snd");
  CSound sound;
  sound.Kind = 0, sound.FileType = ".wav", sound.Data = {1, 2, 3};
  sound.Save(s);

  s.WriteInt(400), s.WriteInt(21);  // three sprites, the first empty
  s.WriteBool(false), s.WriteBool(true), s.WriteString("bmp");
  WriteBitmapSprite(s, 24);
  s.WriteBool(true), s.WriteString("bmp16");
  WriteBitmapSprite(s, 16);

  s.WriteInt(400), s.WriteInt(14);
  s.WriteBool(true), s.WriteString("bg");
  for (int32_t value : {400, 4, 4, 0, 0, 0, 1, -1}) s.WriteInt(value);  // flagged, scheme -1
  s.WriteBool(true), s.WriteString("thin");
  for (int32_t value : {400, 0, 3, 0, 0, 0, 1, 1, 0, 3, 0, 0, 0}) s.WriteInt(value);  // 0x3

  s.WriteInt(400), s.WriteInt(3);  // no scripts

  s.WriteInt(400), s.WriteInt(7);
  s.WriteBool(true), s.WriteString("obj");
  for (int32_t value : {400, -1, 0, 1, 0, 0, -1, -1}) s.WriteInt(value);
  s.WriteInt(0), WriteAction(s, "old");
  s.WriteInt(0), WriteAction(s, "new");                     // replaces the first
  for (int32_t value : {5, 400, 0, -1}) s.WriteInt(value);  // an event without actions
  for (int kind = 1; kind < EventKindCount; ++kind) s.WriteInt(-1);

  s.WriteInt(400), s.WriteInt(8);
  s.WriteBool(true), s.WriteString("room");
  s.WriteInt(400), s.WriteString("r");
  for (int32_t value : {100, 100, 0, 0, 30, 0, 0, 1}) s.WriteInt(value);
  s.WriteInt(3);
  for (int i = 0; i < 3; ++i)
    for (int32_t value : {1, 0, 0, 1, 2, 1, 0, 0, 0}) s.WriteInt(value);
  s.WriteInt(0), s.WriteInt(2);
  for (int i = 0; i < 2; ++i)
    for (int32_t value : {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) s.WriteInt(value);
  for (int32_t value : {1, 3, 4, 0, 100001}) s.WriteInt(value);
  s.WriteInt(100001);

  s.WriteInt(400), s.WriteInt(5), s.WriteBlock({'i', 'n', 'f', 'o'});
  for (int32_t value : {400, 1, 0}) s.WriteInt(value);
  s.WriteInt(0x7777);  // trailing bytes are ignored
  return s.TakeBytes();
}

TEST_F(PackDump, AnyLoadableFileComesBackAsTheSameGame) {
  std::string original = Path("unusual.vnt").string();
  WriteBytes(original, Bytes(UnusualGameFile()));
  std::string repacked = Pack(Dump(original, "dump"), "repacked.vnt");
  EXPECT_FALSE(ReadBytes(original) == ReadBytes(repacked));
  CommandResult info = RunVnt("info", {original});
  ASSERT_EQ(info.Status, 0);
  EXPECT_EQ(Info(repacked), info.Out);
  // The 16-bit picture has no collision masks until it comes back as a 24-bit one.
  EXPECT_NE(info.Err.find("message: Internal error in creating collision masks."),
            std::string::npos);
  EXPECT_EQ(RunVnt("info", {repacked}).Err, "");

  auto json = nlohmann::json::parse(info.Out);  // the file was read as intended
  EXPECT_EQ(json["objects"][0]["Events"]["0"][0]["actions"][0]["Arguments"][0], "new");
  EXPECT_EQ(json["sprites"][2]["Images"][0]["width"], 2);
  EXPECT_EQ(json["backgrounds"][1]["Picture"]["height"], 3);
  EXPECT_EQ(json["rooms"][0]["Views"][1]["Object"], 11);
}

// Cut anywhere past the magic number, a game file says it is damaged, in which section and
// at which byte it ends; every section gets its turn. Nothing is written while it fails.
TEST_F(PackDump, EveryTruncationOfAGameFileSaysWhereItEnds) {
  std::string bytes = ReadBytes(Pack(ProjectFolder("rich"), "rich.vnt"));
  HeadlessPlatform platform;
  fs::path folder = Path("cuts");
  fs::create_directories(folder);
  std::set<std::string> sections;
  for (size_t size = 0; size < bytes.size(); ++size) {
    // A new file each time: rewriting one file in place makes the file system flush it.
    fs::path path = folder / ("cut-" + std::to_string(size) + ".vnt");
    WriteBytes(path, bytes.substr(0, size));
    platform.Dialogs.Log.clear();
    CGameData game;
    std::string reason;
    ASSERT_FALSE(LoadGameFile(path.string(), game, &reason)) << "prefix of " << size << " bytes";
    ASSERT_EQ(platform.Dialogs.Log.size(), 1u) << size;
    const std::string &message = platform.Dialogs.Log[0];
    EXPECT_EQ(message, "message: " + reason);
    if (size < 4) {
      // Only a file too short for the magic number is said to be no game file.
      EXPECT_EQ(reason, "This is not a vantor file.");
    } else {
      // A picture cut short is a record its decoder refuses.
      const std::string start = "The game file is damaged: ";
      ASSERT_EQ(reason.compare(0, start.size(), start), 0) << reason;
      size_t in = reason.find(" in the ");
      std::string what = reason.substr(start.size(), in - start.size());
      EXPECT_TRUE(what == "it ends" || what == "a record cannot be read") << reason;
      size_t end = reason.find(" section");
      sections.insert(reason.substr(in + 8, end - in - 8));
      size_t at = reason.rfind("at byte ");
      ASSERT_NE(at, std::string::npos) << reason;
      EXPECT_LE(std::stoul(reason.substr(at + 8)), size) << reason;
    }
    fs::remove(path);
    EXPECT_TRUE(fs::is_empty(folder)) << size;
  }
  EXPECT_EQ(sections, (std::set<std::string>{"header", "settings", "sounds", "sprites",
                                             "backgrounds", "scripts", "objects", "rooms",
                                             "game information", "room order"}));
  WriteBytes(Path("whole.vnt"), bytes);
  CGameData game;
  EXPECT_TRUE(LoadGameFile(Path("whole.vnt").string(), game));
}

void SaveImage(const fs::path &path, int width, int height) {
  fs::create_directories(path.parent_path());
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

// Without last_instance_id a project gets the largest id its rooms use (at least 100000, so
// that instances made in play never share an object's number); a value below a room
// instance's id is refused, naming both.
TEST_F(PackDump, LastInstanceIdIsWorkedOutOrCheckedAgainstTheRooms) {
  struct Case {
    const char *Field;  // as it stands in project.json, or "" for none
    const char *Rooms;
    int Status;
    const char *Expected;  // the packed value, or the message
  };
  const char *twoRooms = R"([{"name": "first", "Instances": [
        {"x": 0, "y": 0, "object_index": 0, "id": 100003}]},
      {"name": "second", "Instances": [{"x": 0, "y": 0, "object_index": 0, "id": 100007},
        {"x": 0, "y": 0, "object_index": 0, "id": 100005}]}])";
  const Case cases[] = {
      {"", twoRooms, 0, "100007"},
      {"", R"([{"name": "empty"}])", 0, "100000"},
      {R"(, "last_instance_id": 100007)", twoRooms, 0, "100007"},
      {R"(, "last_instance_id": 200000)", twoRooms, 0, "200000"},
      {R"(, "last_instance_id": 100006)", twoRooms, 1,
       "project.json: last_instance_id is 100006, below the largest instance id in the rooms, "
       "100007 (in second)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " " + c.Rooms);
    fs::path folder = Path("project");
    fs::remove_all(folder);
    WriteBytes(folder / "project.json",
               std::string(R"({"format": 1, "room_order": [0])") + c.Field + "}");
    WriteBytes(folder / "objects.json", R"([{"name": "o"}])");
    WriteBytes(folder / "rooms.json", c.Rooms);
    const std::string game = Path("game.vnt").string();
    fs::remove(game);
    CommandResult packed = RunVnt("pack", {folder.string(), "-o", game});
    EXPECT_EQ(packed.Status, c.Status) << packed.Err;
    if (c.Status != 0) {
      EXPECT_NE(packed.Err.find(c.Expected), std::string::npos) << packed.Err;
      EXPECT_FALSE(fs::exists(game));
      continue;
    }
    CommandResult info = RunVnt("info", {game});
    ASSERT_EQ(info.Status, 0) << info.Err;
    EXPECT_EQ(nlohmann::json::parse(info.Out)["last_instance_id"].dump(), c.Expected);
  }
}

// Code is kept with line feeds in a project and with CR LF in the game; code whose line
// ends are anything else comes back byte for byte all the same.
TEST_F(PackDump, CodeLineEndsComeBackByteForByte) {
  struct Case {
    const char *Code;
    const char *Dumped;  // the script's file
    bool Exact;          // marked to be taken as it is
  };
  const Case cases[] = {
      {"a = 1;\r\nb = 2;\r\n", "a = 1;\nb = 2;\n", false},
      {"a = 1;", "a = 1;", false},
      {"a = 1;\nb = 2;", "a = 1;\nb = 2;", true},
      {"a = 1;\rb = 2;", "a = 1;\rb = 2;", true},
      {"a = 1;\r\nb = 2;\nc = 3;\r", "a = 1;\r\nb = 2;\nc = 3;\r", true},
      {"a = 1;\r\r\n", "a = 1;\r\r\n", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Code);
    CGameData game;
    game.ModeWord = 2;
    game.Rooms.Set(0, "room", std::make_unique<CRoom>());
    game.RoomOrder.Rooms = {0};
    game.LastInstanceId = 100000;
    auto script = std::make_unique<CScript>();
    script->Source = c.Code;
    game.Scripts.Set(0, "code", std::move(script));
    auto object = std::make_unique<CObject>();
    auto action = std::make_unique<CAction>();
    action->ActionId = 34;
    action->Arguments = {c.Code};
    object->GetEvent(0, 0)->Actions.push_back(std::move(action));
    game.Objects.Set(0, "object", std::move(object));
    const std::string original = Path("original.vnt").string();
    ASSERT_TRUE(WriteGameFile(game).SaveToFile(original));

    fs::remove_all(Path("dump"));
    fs::path dumped = Dump(original, "dump");
    EXPECT_EQ(ReadBytes(dumped / "scripts" / "code.txt"), c.Dumped);
    EXPECT_EQ(ReadBytes(dumped / "actions" / "object" / "create_0_0_0.txt"), c.Dumped);
    auto scripts = nlohmann::json::parse(ReadBytes(dumped / "scripts.json"));
    EXPECT_EQ(scripts[0]["Source"].contains("exact"), c.Exact);
    EXPECT_TRUE(ReadBytes(Pack(dumped, "packed.vnt")) == ReadBytes(original));
  }
}

// An author's code with line feeds is reported at its own line, by the check and in play.
TEST_F(PackDump, CodeWrittenWithLineFeedsIsReportedAtItsLine) {
  fs::path folder = Path("project");
  WriteBytes(folder / "project.json", R"({"format": 1, "room_order": [0]})");
  WriteBytes(folder / "objects.json", R"([{"name": "o", "Events": {"create": [{"number": 0,
      "actions": [{"ActionId": 34, "Arguments": [{"file": "code.txt"}]}]}]}}])");
  WriteBytes(folder / "code.txt", "a = 1;\nb = 2;\nc = (3 + ;\n");
  WriteBytes(
      folder / "rooms.json",
      R"([{"name": "r", "Instances": [{"x": 0, "y": 0, "object_index": 0, "id": 100001}]}])");
  std::string game = Pack(folder, "game.vnt");
  CommandResult check = RunVnt("check", {game});
  EXPECT_EQ(check.Status, 1);
  EXPECT_EQ(check.Out,
            "object o, Creation Event, action 1, argument 1: line 3, column 11: "
            "Unexpected symbol\n");
  CommandResult play = RunVnt("play", {"--steps", "1", "--store", Path("store").string(), game});
  EXPECT_EQ(play.Out,
            "error: ERROR in\\raction number 1\\rof Creation Event\\rfor object o:\\r\\r"
            "in code at line 3:\\r   \\nc = (3 + ;\\r\\rat position 11: Unexpected "
            "symbol\n");
}

TEST_F(PackDump, ProjectsThatCannotBePackedAreRefusedWithTheirPlace) {
  struct Case {
    const char *file, *content, *message;
  };
  const std::string project = R"({"format": 1, "room_order": [0]})";
  const Case cases[] = {
      {"project.json", "{", "project.json: "},
      {"project.json", R"({"format": 1, "room_order": [0], "last_instance_id": 2E8888})",
       "project.json: [json.exception.out_of_range.406] number overflow"},
      {"project.json", R"({"format": 2, "room_order": [0]})", "only 1 is known"},
      {"project.json", R"({"format": 1, "room_order": []})", "at least one room"},
      {"project.json", R"({"format": 1, "room_order": [0], "game_idd": 1})",
       "project.json: unknown field 'game_idd'"},
      {"sprites.json", R"([null, {"name": "s", "Width": "wide"}])",
       "sprites.json, entry 1: 'Width' must be a whole number"},
      {"sprites.json", R"([{"name": "s", "Images": ["a.png", "b.png"]}])", "not the sprite's 2x2"},
      {"sprites.json", R"([{"name": "s", "Images": ["../a.png"]}])", "inside the project"},
      {"sprites.json", R"([{"name": "s", "Images": ["missing.png"]}])", "cannot read"},
      // Only regular files are read: a pipe or a folder named as a file is refused at once.
      {"sprites.json", R"([{"name": "s", "Images": ["pipe.png"]}])", "not a regular file"},
      {"scripts.json", R"([{"name": "s", "Source": {"file": "pipe.png"}}])", "not a regular file"},
      {"scripts.json", R"([{"name": "s", "Source": {"file": "folder"}}])", "Is a directory"},
      {"scripts.json", R"([{"name": "s", "Source": {"file": "/etc/hostname"}}])",
       "inside the project"},
      {"scripts.json", R"([{"name": "\u20ac"}])", "above U+00FF"},
      {"sounds.json", R"([{"name": "s", "kind": -1, "file": "a.png"}])", "kind -1"},
      {"objects.json",
       R"([{"name": "o", "Events": {"step": [{"number": 0, "actions": [
           {"ActionId": 1, "Arguments": ["1","2","3","4","5","6","7","8","9"]}]}]}}])",
       "more than 8"},
      {"objects.json", R"([{"name": "o", "Events": {"stepp": []}}])", "unknown field 'stepp'"},
      {"rooms.json", R"([{"name": "r", "Views": [{}, {}, {}, {}, {}, {}, {}, {}, {}]}])",
       "more than 8"},
      // A name inside the project that a link leads out of it: the machine's files stay out
      // of the game.
      {"sounds.json", R"([{"name": "s", "kind": 0, "file": "passwd.wav"}])",
       "sounds.json, entry 0: 'file' is a link that leads outside the project"},
      {"scripts.json", R"([{"name": "s", "Source": {"file": "root/etc/hostname"}}])",
       "is a link that leads outside the project"},
      {"sprites.json", R"([{"name": "s", "Images": ["root/tmp/../etc/passwd"]}])",
       "is a link that leads outside the project"},
      {"rooms.json", "", "rooms.json is a link that leads outside the project"},
  };
  const std::string output = Path("out.vnt").string();
  WriteBytes(output, "old");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.content);
    fs::path folder = Path("project");
    fs::remove_all(folder);
    WriteBytes(folder / "project.json", project);
    SaveImage(folder / "a.png", 2, 2);
    SaveImage(folder / "b.png", 3, 2);
    ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    fs::create_directories(folder / "folder");
    fs::create_symlink("/etc/passwd", folder / "passwd.wav");
    fs::create_directory_symlink("/", folder / "root");
    if (*c.content)
      WriteBytes(folder / c.file, c.content);
    else
      fs::create_symlink("/etc/passwd", folder / c.file);
    CommandResult result = RunVnt("pack", {folder.string(), "-o", output});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find(c.message), std::string::npos) << result.Err;
  }
  EXPECT_EQ(ReadBytes(output), "old");  // a failed pack leaves the old file alone

  // Links that stay inside the project are followed.
  fs::path folder = Path("project");
  fs::remove_all(folder);
  WriteBytes(folder / "project.json", project);
  fs::create_directories(folder / "images");
  SaveImage(folder / "images" / "a.png", 2, 2);
  fs::create_directory_symlink("images", folder / "pictures");
  fs::create_symlink("../images/a.png", folder / "images" / "same.png");
  WriteBytes(
      folder / "sprites.json",
      R"([{"name": "s", "Images": ["pictures/a.png"]}, {"name": "t", "Images": ["images/same.png"]}])");
  CommandResult linked = RunVnt("pack", {folder.string(), "-o", output});
  EXPECT_EQ(linked.Status, 0) << linked.Err;

  fs::remove_all(Path("project"));
  fs::create_directories(Path("project"));
  EXPECT_EQ(RunVnt("pack", {Path("project").string(), "-o", output}).Status, 1);  // no project.json
}

}  // namespace
