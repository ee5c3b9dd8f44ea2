/*
 * Checks the vnt commands, chiefly info, by what they print on each stream and the status they end
 * with, for good, damaged, oversized and wrongly addressed input. Good games are built as
 * CGameData and written with WriteGameFile; damaged or unusual ones are patched copies of those or
 * are assembled word by word in a CStream. The hand-made files follow one layout: a 16-byte
 * header, the settings, then the sections, whose lists open with a version word and a count.
 * Expected byte positions are added up from that layout, so a change to the format has to be
 * carried into them.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "Game_Write.h"
#include "ToolTest.h"
#include "resources/Support_Bitmap24.h"

using namespace tooltest;
using nlohmann::json;

namespace {

class InfoCommand : public ToolTest {
 protected:
  // Writes to the same name replace the earlier file, so a loop that keeps the default name has
  // one game.vnt, and a test that needs two games at once must name them apart.
  std::string Write(const CGameData &game, const std::string &name = "game.vnt") {
    std::string path = Path(name).string();
    WriteBytes(path, Bytes(WriteGameFile(game).TakeBytes()));
    return path;
  }

  // Builds a small game that loads: the sounds fill slots 0 to sounds - 1 without gaps, and one
  // room is listed in the room order, because a game whose order names no room is refused. The
  // settings stay at their defaults, which lets a test find the first section by measuring a
  // default GameSettings.
  static CGameData GameWithSounds(int32_t modeWord, int sounds) {
    CGameData game;
    game.ModeWord = modeWord;
    for (int i = 0; i < sounds; ++i)
      game.Sounds.Set(i, "s" + std::to_string(i), std::make_unique<CSound>());
    game.Rooms.Set(0, "room", std::make_unique<CRoom>());
    game.RoomOrder.Rooms = {0};
    return game;
  }
};

void PutInt(std::string &bytes, size_t offset, int32_t value) {
  // Copies the four bytes in the machine's own order and does not grow the string, so offset + 4
  // must not exceed its size.
  std::memcpy(&bytes[offset], &value, 4);
}

TEST_F(InfoCommand, HeaderFailuresPrintTheirMessageAndExitWithOne) {
  struct Case {
    size_t offset;
    int32_t value;
    const char *out;
  };
  const Case cases[] = {
      {0, 1234320, "message: This is not a vantor file.\n"},
      {4, 399, "message: Cannot load game file created before version 4.0.\n"},
      {4, 401,
       "message: File was created with a newer version of vantor. Please get the newest version "
       "from the web site.\n"},
      {8, 0, "message: This file is meant for designing games, not for running.\n"},
  };
  // This file passes every header check. Each case patches a new copy of it in a single word, so
  // the message can come from that word alone: offset 0 is the file mark, 4 the version and 8 the
  // mode word.
  std::string good = ReadBytes(Write(GameWithSounds(2, 1)));
  for (const Case &c : cases) {
    std::string bytes = good;
    PutInt(bytes, c.offset, c.value);
    WriteBytes(Path("bad.vnt"), bytes);
    CommandResult result = RunVnt("info", {Path("bad.vnt").string()});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, c.out);
  }
}

// A positive mode word multiplies the counts in the file: 3 sounds are stored as 3 under mode word
// 1 and as 21 under 7. Under -5 the count stays 3. Reading has to undo this, so info lists three
// sounds in all three cases, and of these only mode word 1 reports debug.
TEST_F(InfoCommand, TheModeWordSetsDebugModeAndDividesPositiveCounts) {
  struct Case {
    int32_t modeWord;
    int32_t storedCount;
    bool debug;
  };
  for (const Case &c : {Case{1, 3, true}, Case{7, 21, false}, Case{-5, 3, false}}) {
    SCOPED_TRACE(c.modeWord);
    std::string path = Write(GameWithSounds(c.modeWord, 3));
    // Saved separately only to learn how many bytes the default settings take, since their length
    // decides where the sounds begin.
    CStream settings;
    SaveSettings(settings, GameSettings());
    int32_t stored = 0;  // the sounds' count, right after the header, settings and version
    // 16 bytes of header, the settings and the 4 bytes of the sounds' version word lie before the
    // count. Looking at the raw word matters: a writer and reader that both skipped the
    // multiplication would still agree on three sounds.
    std::memcpy(&stored, ReadBytes(path).data() + 16 + settings.Size() + 4, 4);
    EXPECT_EQ(stored, c.storedCount);
    json info = json::parse(Info(path));
    EXPECT_EQ(info["debug"], c.debug);
    EXPECT_EQ(info["sounds"].size(), 3u);
  }
}

// A failure with a message of its own shows that message alone; one without says the file is
// damaged and where. Either way the terminal learns the path and the reason.
TEST_F(InfoCommand, SectionFailuresShowTheirOwnMessageOrSayWhereTheFileIsDamaged) {
  // Begins a file that is valid up to the end of the settings, with mode word 2, so the caller
  // appends the sounds section next and has to double its counts.
  auto start = [] {
    CStream s;
    for (int32_t value : {1234321, 400, 2, 0}) s.WriteInt(value);
    SaveSettings(s, GameSettings());
    return s;
  };
  CStream sounds = start();  // a sound record of a wrong version
  // 400 is the section's version word and 2 the stored count, which mode word 2 halves to one
  // sound. The 399 after the name is the record's own version word, the only wrong value in the
  // file.
  for (int32_t value : {400, 2, 1}) sounds.WriteInt(value);
  sounds.WriteString("s");
  sounds.WriteInt(399);
  WriteBytes(Path("sounds.vnt"), Bytes(sounds.TakeBytes()));
  CommandResult result = RunVnt("info", {Path("sounds.vnt").string()});
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Out, "message: Error loading sounds.\n");
  EXPECT_EQ(result.Err, "vnt info: " + Path("sounds.vnt").string() + ": Error loading sounds.\n");

  CStream sprites = start();  // no sounds, then a sprite record of a wrong version
  for (int32_t value : {400, 0, 400, 2, 1}) sprites.WriteInt(value);
  sprites.WriteString("s");
  sprites.WriteInt(399);
  // Nothing follows the wrong version word, so the size of the file is also the position just
  // after that word, which is the position the message must name.
  const size_t spritesSize = sprites.Size();
  WriteBytes(Path("sprites.vnt"), Bytes(sprites.TakeBytes()));
  result = RunVnt("info", {Path("sprites.vnt").string()});
  EXPECT_EQ(result.Status, 1);
  const std::string damaged =
      "The game file is damaged: a record cannot be read in the sprites section, sprite 0 (s), "
      "at byte " +
      std::to_string(spritesSize) + ".";
  EXPECT_EQ(result.Out, "message: " + damaged + "\n");
  EXPECT_EQ(result.Err, "vnt info: " + Path("sprites.vnt").string() + ": " + damaged + "\n");
  // For a file that does not exist the two streams differ: standard output has the general
  // message, standard error the system's reason.
  result = RunVnt("info", {Path("nothing.vnt").string()});
  EXPECT_EQ(result.Out, "message: Cannot find the game file.\n");
  EXPECT_EQ(result.Err,
            "vnt info: " + Path("nothing.vnt").string() + ": No such file or directory\n");

  // Room 0 exists and is still in the order. The -1 placed before it is the only change from a
  // game that loads, so a first entry that names no room is enough for the refusal.
  CGameData roomless = GameWithSounds(2, 0);
  roomless.RoomOrder.Rooms = {-1, 0};
  result = RunVnt("info", {Write(roomless)});
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Out, "message: Game has no rooms?\n");
}

// A message shown for an earlier section (a sprite whose 8-bit picture gives no collision
// mask) does not stand in for a later section that is cut short: both are shown.
TEST_F(InfoCommand, AnEarlierSectionsMessageDoesNotHideTheDamage) {
  CStream s;
  for (int32_t value : {1234321, 400, 2, 0}) s.WriteInt(value);
  SaveSettings(s, GameSettings());
  for (int32_t value : {400, 0, 400, 2, 1})
    s.WriteInt(value);  // no sounds; one sprite (counts are doubled in this mode)
  s.WriteString("s");
  for (int32_t value : {400, 1, 1, 0, 0, 0, 0}) s.WriteInt(value);  // 1×1, its box
  s.WriteBool(true);                                                // transparent
  s.WriteInt(0);
  for (bool flag : {true, false, false}) s.WriteBool(flag);  // precise
  for (int32_t value : {0, 0, 1, 0}) s.WriteInt(value);      // origin, one image, a bitmap
  // The picture has to be well formed, 62 bytes that the reader consumes exactly. If it took more
  // or fewer, the next word would not be read as the backgrounds' version and the second message
  // would name another section or position.
  const uint8_t bitmap[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        // file header
                            40,  0,   0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0,  // 1×1, 8 bits
                            0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            1,   0,   0, 0, 0, 0, 0, 0,  // one colour
                            9,   8,   7, 0,              // the colour table
                            0,   0,   0, 0};             // the one row
  s.WriteBytes(bitmap, sizeof bitmap);
  s.WriteInt(400);  // the backgrounds end after their version word
  const size_t size = s.Size();
  WriteBytes(Path("game.vnt"), Bytes(s.TakeBytes()));
  CommandResult result = RunVnt("info", {Path("game.vnt").string()});
  EXPECT_EQ(result.Status, 1);
  // The whole output is compared, which fixes the order as well: the sprite's message comes first
  // and does not stop the loading, then the damage that ends it.
  EXPECT_EQ(result.Out,
            "message: Internal error in creating collision masks.\n"
            "message: The game file is damaged: it ends in the backgrounds section, at byte " +
                std::to_string(size) + ".\n");
}

// Version words and counts that no game file holds, section by section: each says where the
// file is damaged (or gives the message of its own that the sounds have), ends with status
// 1, and writes nothing.
TEST_F(InfoCommand, DamagedVersionWordsAndCountsSayWhere) {
  // The header and the settings are kept apart so that a case can leave the settings out and put a
  // bad word where their version belongs. That word ends at 16 + 4 = 20, the position the first
  // case expects.
  CStream header;
  for (int32_t value : {1234321, 400, 2, 0}) header.WriteInt(value);
  CStream settings;
  SaveSettings(settings, GameSettings());
  const size_t afterSettings = header.Size() + settings.Size();
  const std::vector<int32_t> emptyList = {400, 0};
  struct Case {
    std::vector<int32_t> Lists;  // after the settings: ints, each section in turn
    bool WithSettings;
    const char *Message;
    size_t Byte;  // counted from after the settings (from the start without them)
  };
  // Puts the given number of empty lists, 8 bytes each, before the ints under test. For lists(2,
  // {400, -5}) that is 2 * 8 + 8 = 24: the sounds and sprites are empty, and the backgrounds'
  // negative count is refused just after it has been read.
  auto lists = [&](int empty, std::vector<int32_t> then) {
    std::vector<int32_t> ints;
    for (int i = 0; i < empty; ++i) ints.insert(ints.end(), emptyList.begin(), emptyList.end());
    ints.insert(ints.end(), then.begin(), then.end());
    return ints;
  };
  // Each position is the end of the last word read. With six empty lists, 48 bytes, the 100000 is
  // a single word between the rooms and the game information, so a bad version after it ends at
  // 56. The last two cases add a valid information section of three words: a bad room order
  // version then ends at 68, and a room order with a count of 0 is refused at 72.
  const Case cases[] = {
      {{399}, false, "a record cannot be read in the settings section", 20},
      {lists(0, {399}), true, nullptr, 0},  // the sounds' own message
      {lists(0, {400, 1000000}), true, "it ends in the sounds section", 8},
      {lists(1, {399}), true, "a record cannot be read in the sprites section", 12},
      {lists(2, {400, -5}), true, "a record cannot be read in the backgrounds section", 24},
      {lists(3, {399}), true, "a record cannot be read in the scripts section", 28},
      // A count is halved by the mode word 2: one object.
      {lists(4, {400, 2, 1}), true, "it ends in the objects section, object 0", 44},
      {lists(5, {399}), true, "a record cannot be read in the rooms section", 44},
      {lists(6, {100000, 399}), true, "a record cannot be read in the game information section",
       56},
      {lists(6, {100000, 400, 0, 0, 399}), true,
       "a record cannot be read in the room order section", 68},
      {lists(6, {100000, 400, 0, 0, 400, 0}), true,
       "a record cannot be read in the room order section", 72},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Message ? c.Message : "sounds");
    // The folder is made anew for each case, so that game.vnt is its only entry and the count at
    // the end of the loop would reveal a file that info wrote.
    fs::path folder = Path("damaged");
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<uint8_t> bytes = header.Bytes();
    if (c.WithSettings) bytes.insert(bytes.end(), settings.Bytes().begin(), settings.Bytes().end());
    CStream tail;
    for (int32_t value : c.Lists) tail.WriteInt(value);
    bytes.insert(bytes.end(), tail.Bytes().begin(), tail.Bytes().end());
    const fs::path game = folder / "game.vnt";
    WriteBytes(game, Bytes(bytes));
    CommandResult result = RunVnt("info", {game.string()});
    EXPECT_EQ(result.Status, 1);
    std::string message = c.Message ? std::string("The game file is damaged: ") + c.Message
                                    : std::string("Error loading sounds.");
    // The start of the message and its byte position are checked separately, because the text
    // between them may also name the record that was being read. The sounds' own message has no
    // position and is compared whole.
    if (c.Message) {
      size_t byte = c.Byte + (c.WithSettings ? afterSettings : 0);
      EXPECT_EQ(result.Out.rfind("message: " + message, 0), 0u) << result.Out;
      EXPECT_NE(result.Out.find("at byte " + std::to_string(byte) + ".\n"), std::string::npos)
          << result.Out;
    } else {
      EXPECT_EQ(result.Out, "message: " + message + "\n");
    }
    EXPECT_EQ(std::count(result.Out.begin(), result.Out.end(), '\n'), 1) << result.Out;
    EXPECT_EQ(result.Err.rfind("vnt info: " + game.string() + ": " + message, 0), 0u) << result.Err;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  }
}

// Fills one record of each kind, mostly leaving fields at their defaults, and checks both the
// values set and the defaults that info reports. An unset slot must appear as null so that the
// index in the JSON stays the index in the game: sound 1 and script 0 are such gaps.
TEST_F(InfoCommand, DescribesEveryRecordUnderItsOwnNames) {
  CGameData game;
  game.ModeWord = 2;
  game.GameId = 31337;
  game.Settings.ScoreFontName = "Arial";
  auto sound = std::make_unique<CSound>();
  sound->Kind = 0, sound->FileType = ".wav", sound->Data = {'a', 'b', 'c'};
  // The byte E9 is é in Latin-1, and FF in the script below is ÿ. Neither is valid UTF-8 alone, so
  // info has to convert the text before it can stand in JSON.
  game.Sounds.Set(0, "caf\xe9", std::move(sound));
  game.Sounds.Set(2, "none", std::make_unique<CSound>());
  auto sprite = std::make_unique<CSprite>();
  sprite->Width = sprite->Height = 2;
  auto image = std::make_unique<Bitmap24>();
  image->Width = image->Height = 2;
  // Four pixels of three bytes with no padding between the rows: red, blue, then (1, 2, 3) and
  // (250, 251, 252) as R, G, B. The unequal channels make a swap of red and blue change the
  // digest.
  image->Pixels = {0, 0, 255, 255, 0, 0, 3, 2, 1, 252, 251, 250};  // B, G, R
  std::vector<std::unique_ptr<Bitmap24>> images;
  images.push_back(std::move(image));
  sprite->SetImages(std::move(images));
  game.Sprites.Set(0, "s", std::move(sprite));
  auto background = std::make_unique<CBackground>();
  background->Width = 3;
  game.Backgrounds.Set(0, "b", std::move(background));
  auto script = std::make_unique<CScript>();
  script->Source = "x = 1;\xff";
  game.Scripts.Set(1, "sc", std::move(script));
  auto object = std::make_unique<CObject>();
  auto action = std::make_unique<CAction>();
  action->ActionId = 7, action->AppliesTo = -2, action->Relative = true;
  action->Arguments = {"-4", ""};
  object->GetEvent(ev_keyboard, 37)->Actions.push_back(std::move(action));
  object->GetEvent(ev_step, 0);  // an event without actions does not exist
  game.Objects.Set(0, "o", std::move(object));
  auto room = std::make_unique<CRoom>();
  room->Instances.push_back({10, 20, 0, 100001});
  game.Rooms.Set(0, "r", std::move(room));
  game.LastInstanceId = 100001;
  game.Information = {123, "hello"};
  game.RoomOrder.Rooms = {0};

  // The ordered type keeps the keys as info printed them; plain json would sort them, and the
  // comparison of the key list would say nothing about their order. Comparing two ordered objects
  // takes the order of their keys into account too.
  nlohmann::ordered_json info = nlohmann::ordered_json::parse(Info(Write(game)));
  std::vector<std::string> keys;
  for (auto it = info.begin(); it != info.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"game_id", "debug", "settings", "sounds", "sprites",
                                            "backgrounds", "scripts", "objects", "rooms",
                                            "information", "last_instance_id", "room_order"}));
  EXPECT_EQ(info["game_id"], 31337);
  EXPECT_EQ(info["debug"], false);
  EXPECT_EQ(info["settings"]["ScoreFontName"], "Arial");
  EXPECT_EQ(info["settings"]["ScoreBackColor"], 12632256);
  EXPECT_TRUE(info["settings"]["LoadPicture"].is_null());

  EXPECT_EQ(info["sounds"][0]["name"], "caf\u00e9");
  EXPECT_EQ(info["sounds"][0]["file_type"], ".wav");
  EXPECT_EQ(info["sounds"][0]["data"]["size"], 3);
  EXPECT_EQ(info["sounds"][0]["data"]["sha256"],
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(info["sounds"][1].is_null());
  EXPECT_EQ(info["sounds"][2]["kind"], -1);
  EXPECT_TRUE(info["sounds"][2]["data"].is_null());

  EXPECT_EQ(info["sprites"][0]["ImageCount"], 1);
  EXPECT_EQ(info["sprites"][0]["Precise"], true);
  const auto &picture = info["sprites"][0]["Images"][0];
  EXPECT_EQ(picture["width"], 2);
  EXPECT_EQ(picture["height"], 2);
  EXPECT_EQ(picture["sha256"], "09fa0744ff95178ceb4ee2d245b0308d77fd26e32db10beb3e6c9b08f8bc7207");
  EXPECT_EQ(info["backgrounds"][0]["Width"], 3);
  EXPECT_TRUE(info["backgrounds"][0]["Picture"].is_null());
  EXPECT_TRUE(info["scripts"][0].is_null());
  EXPECT_EQ(info["scripts"][1]["Source"], "x = 1;\u00ff");

  const auto &events = info["objects"][0]["Events"];
  // Every event kind has a key, from "0" to "8", even with no events under it. The step event
  // added above without actions must leave its list empty.
  ASSERT_EQ(events.size(), 9u);
  for (int kind = 0; kind < 9; ++kind)
    EXPECT_EQ(events[std::to_string(kind)].size(), kind == ev_keyboard ? 1u : 0u) << kind;
  EXPECT_EQ(events["5"][0]["number"], 37);
  // The outer braces become an object because each element is a pair that starts with a string,
  // while {"-4", ""} holds plain strings and becomes an array.
  EXPECT_EQ(
      events["5"][0]["actions"][0],
      (nlohmann::ordered_json{
          {"ActionId", 7}, {"AppliesTo", -2}, {"Relative", true}, {"Arguments", {"-4", ""}}}));
  EXPECT_EQ(info["objects"][0]["ParentIndex"], -1);

  const auto &roomInfo = info["rooms"][0];
  EXPECT_EQ(roomInfo["Backgrounds"].size(), 8u);
  EXPECT_EQ(roomInfo["Views"].size(), 8u);
  EXPECT_EQ(roomInfo["Views"][7]["HBorder"], 32);
  EXPECT_EQ(roomInfo["Instances"][0],
            (nlohmann::ordered_json{{"x", 10}, {"y", 20}, {"object_index", 0}, {"id", 100001}}));
  EXPECT_EQ(info["information"],
            (nlohmann::ordered_json{
                {"color", 123},
                {"size", 5},
                {"sha256", "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824"}}));
  EXPECT_EQ(info["last_instance_id"], 100001);
  EXPECT_EQ(info["room_order"], (nlohmann::ordered_json{0}));
}

// The bytes of a game whose loading picture is `picture` (its scheme included): a game
// with a one-pixel picture is written, and that picture's bytes replaced.
std::string GameWithLoadPicture(const std::vector<uint8_t> &picture) {
  // Encodes the small picture once alone and once inside a game, then looks for the first encoding
  // in the second to learn where the picture lies. The replacement may have another length;
  // nothing else in the file is adjusted for it.
  CGameData game;
  game.ModeWord = 2;
  game.Rooms.Set(0, "room", std::make_unique<CRoom>());
  game.RoomOrder.Rooms = {0};
  game.Settings.UseLoadImage = true;
  game.Settings.LoadPicture = std::make_unique<Bitmap24>();
  game.Settings.LoadPicture->Width = game.Settings.LoadPicture->Height = 1;
  game.Settings.LoadPicture->Pixels = {0x56, 0x34, 0x12};
  CStream encoded;
  Bitmap24_SaveImage(encoded, game.Settings.LoadPicture.get());
  std::string old = Bytes(encoded.TakeBytes());
  std::string bytes = Bytes(WriteGameFile(game).TakeBytes());
  size_t at = bytes.find(old);
  // If the encoding is not found, the expectation fails the test and the game is returned
  // unchanged; the guard keeps replace from throwing on npos.
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) bytes.replace(at, old.size(), Bytes(picture));
  return bytes;
}

// A scheme 0 bitmap file of `width` by `height` pixels of 24 bits that holds no pixel bytes.
std::vector<uint8_t> EmptyBitmap(int32_t width, int32_t height) {
  // After the scheme word come the 14 bytes of the file header and the 40 of the info header, 58
  // bytes in all. The lengths passed to WriteBytes are explicit because the planes and bits
  // contain zero bytes, which would end a C string.
  CStream bmp;
  bmp.WriteInt(0);
  bmp.WriteBytes("BM", 2);
  for (int32_t field : {0, 0, 0, 40, width, height}) bmp.WriteInt(field);
  bmp.WriteBytes("\x01\x00\x18\x00", 4);  // planes, bits
  for (int i = 0; i < 6; ++i) bmp.WriteInt(0);
  return bmp.TakeBytes();
}

// Pictures that claim up to 2^31 - 1 rows or columns but hold no pixel: loading, describing
// and writing them walks only the pixels that exist (a wide one once took 6 GB, a tall one
// minutes of hashing empty rows).
TEST_F(InfoCommand, PicturesWithoutPixelsCostNoMemoryNorTime) {
  // Every size below expects this one digest, so the hash covers the pixel bytes alone and neither
  // the width nor the height.
  const std::string noBytes = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  // A negative height marks a bitmap stored from the top row down, and info reports it as
  // positive. INT32_MIN could not be used here, since its absolute value does not fit in an
  // int32_t.
  const std::pair<int32_t, int32_t> sizes[] = {{INT32_MAX, 0}, {0, INT32_MAX}, {0, -INT32_MAX}};
  for (const auto &[width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    WriteBytes(Path("empty.vnt"), GameWithLoadPicture(EmptyBitmap(width, height)));
    json info = json::parse(Info(Path("empty.vnt").string()));
    EXPECT_EQ(info["settings"]["LoadPicture"]["width"], width);
    EXPECT_EQ(info["settings"]["LoadPicture"]["height"], std::abs(height));
    EXPECT_EQ(info["settings"]["LoadPicture"]["sha256"], noBytes);
  }

  // A sprite image of no width and 2^31 - 1 rows, written by the program itself.
  CGameData game;
  game.ModeWord = 2;
  game.Rooms.Set(0, "room", std::make_unique<CRoom>());
  game.RoomOrder.Rooms = {0};
  auto sprite = std::make_unique<CSprite>();
  sprite->Width = 0;
  sprite->Height = INT32_MAX;
  auto image = std::make_unique<Bitmap24>();
  image->Height = INT32_MAX;
  std::vector<std::unique_ptr<Bitmap24>> images;
  images.push_back(std::move(image));
  sprite->SetImages(std::move(images));
  game.Sprites.Set(0, "tall", std::move(sprite));
  json info = json::parse(Info(Write(game, "tall.vnt")));
  json picture = info["sprites"][0]["Images"][0];
  EXPECT_EQ(picture["width"], 0);
  EXPECT_EQ(picture["height"], INT32_MAX);
  EXPECT_EQ(picture["sha256"], noBytes);
}

TEST_F(InfoCommand, PicturesBeyondTheMemoryBudgetRefuseTheGameWithAMessage) {
  // Scheme 2: 20,000 by 20,000 pixels of one colour in 3.2 MB, 1.2 GB once decoded.
  CStream runs;
  // The picture is scheme 2 with a table of one colour, three zero bytes, followed by the width
  // and the height.
  for (int32_t field : {2, 1}) runs.WriteInt(field);
  runs.WriteBytes("\x00\x00\x00", 3);
  runs.WriteInt(20000);
  runs.WriteInt(20000);
  // A row is 79 run lengths followed by 79 colour indexes, which stay 0 for the only colour. A
  // length is one byte, so 78 runs of 255 cover 19,890 pixels and the last run covers the
  // remaining 110. With its count a row takes 4 + 158 = 162 bytes, yet decodes to 60,000.
  std::vector<uint8_t> row(2 * 79, 0);
  for (int i = 0; i < 79; ++i) row[size_t(i)] = 255;
  row[78] = 20000 - 78 * 255;
  for (int y = 0; y < 20000; ++y) {
    runs.WriteInt(79);
    runs.WriteBytes(row.data(), 2 * 79);
  }
  WriteBytes(Path("huge.vnt"), GameWithLoadPicture(runs.TakeBytes()));
  CommandResult result = RunVnt("info", {Path("huge.vnt").string()});
  EXPECT_EQ(result.Status, 1);
  // 20,000 * 20,000 * 3 bytes is about 1,144 MB, just over the limit that the message names.
  EXPECT_EQ(result.Out, "message: The game's images need more than 1024 MB of memory.\n");
}

// Status 2 stands for a command line that cannot be understood, 1 for a well-formed command that
// fails, and 0 for success, which includes --help.
TEST_F(InfoCommand, CommandLinesAndTheirExitStatuses) {
  std::string game = Write(GameWithSounds(2, 0));
  std::string missing = Path("missing.vnt").string();
  WriteBytes(Path("full/file"), "x");
  struct Case {
    const char *command;
    std::vector<std::string> arguments;
    int status;
  };
  const Case cases[] = {
      {"info", {"--bogus", game}, 2},
      {"info", {}, 2},
      {"info", {game, game}, 2},
      {"info", {"--help"}, 0},
      {"info", {missing}, 1},
      {"pack", {Path("full").string()}, 2},  // no -o
      {"pack", {"-o"}, 2},                   // -o without its value
      {"pack", {"-x", Path("full").string(), "-o", Path("out.vnt").string()}, 2},
      {"pack", {Path("none").string(), "-o", Path("out.vnt").string()}, 1},
      {"pack", {"--help"}, 0},
      {"dump", {game, "-o", Path("a").string(), "-o", Path("b").string()}, 2},
      {"dump", {missing, "-o", Path("new").string()}, 1},
      {"dump", {game, "-o", Path("full").string()}, 1},  // not empty
      {"dump", {game, "-o", Path("full/file").string()}, 1},
      {"dump", {"--help"}, 0},
  };
  for (const Case &c : cases) {
    CommandResult result = RunVnt(c.command, c.arguments);
    EXPECT_EQ(result.Status, c.status) << c.command << " " << testing::PrintToString(c.arguments);
    // A wrong command line must show the usage on standard error. A failed command only has to say
    // something, on either stream.
    if (c.status == 2) {
      EXPECT_NE(result.Err.find("usage: vnt "), std::string::npos);
    }
    if (c.status == 1) {
      EXPECT_FALSE(result.Out.empty() && result.Err.empty());
    }
  }
  EXPECT_EQ(RunVnt("info", {missing}).Out, "message: Cannot find the game file.\n");
  // The refused dumps must leave no trace: the file in the way keeps its content, and the folder
  // meant for the missing game is not created.
  EXPECT_EQ(ReadBytes(Path("full/file")), "x");
  EXPECT_FALSE(fs::exists(Path("new")));

  fs::create_directories(Path("empty"));  // an empty folder may take the dump
  EXPECT_EQ(RunVnt("dump", {game, "-o", Path("empty").string()}).Status, 0);
  EXPECT_TRUE(fs::exists(Path("empty/project.json")));
}

TEST_F(InfoCommand, TheProgramRunsTheSameCommands) {
  std::string game = Write(GameWithSounds(2, 1));
  std::string vnt = std::string(VANTOR_BINARY_DIR) + "/vnt";
  std::string out = Path("out.json").string();
  // std::system returns a wait status, not the exit code; on Linux a program that exits with 2
  // gives 512. Without WEXITSTATUS the comparisons with 2 would fail.
  auto run = [](const std::string &line) { return WEXITSTATUS(std::system(line.c_str())); };
  EXPECT_EQ(run(vnt + " info '" + game + "' > '" + out + "' 2>/dev/null"), 0);
  // Standard error is discarded in the command above, so the file holds standard output alone and
  // must match what Info returns byte for byte.
  EXPECT_EQ(ReadBytes(out), Info(game));
  EXPECT_EQ(run(vnt + " info --bogus '" + game + "' >/dev/null 2>&1"), 2);
  EXPECT_EQ(run(vnt + " bogus >/dev/null 2>&1"), 2);
}

}  // namespace
