/*
 * Turns a project folder, its JSON files and the files they name, into a CGameData. ReadProject
 * clears the game and runs a ProjectReader, which loads project.json first, since the mode word
 * found there limits how long the resource lists read after it may be. Each JSON object is wrapped
 * in a FieldReader that remembers the fields taken, so that Finish can refuse the rest. File names
 * given in the JSON pass through Resolve, which keeps them inside the folder. Problems are thrown
 * as ProjectError with their place in the text; a failure part way leaves the game partly filled.
 */
#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <climits>

#include "Project_Format.h"
#include "Sound/Sound_Kind.h"
#include "Support_Stream.h"

namespace fs = std::filesystem;

namespace {

// Reads the fields of one JSON object. A missing field keeps the value it had (the
// record's default); a field of the wrong type, and a field nobody asked for (often a
// misspelt name), is an error naming the place.
class FieldReader {
 public:
  // The message is built from where_, because the parameter has already been moved from when the
  // body runs.
  FieldReader(const Json &json, std::string where) : json_(json), where_(std::move(where)) {
    if (!json.is_object()) throw ProjectError(where_ + ": must be a JSON object");
  }
  // Without this overload a temporary would bind to the const reference above, and json_ would
  // dangle as soon as the statement ended.
  FieldReader(Json &&, std::string) = delete;  // it keeps a reference

  // The type of value picks the Read overload. A JSON null counts as a field that is present, so
  // these overloads refuse it instead of keeping the default.
  template <class T>
  void operator()(const char *name, T &value) {
    if (const Json *found = Take(name)) Read(*found, value, name);
  }

  // Marks the field as known to Finish. The pointer leads into the JSON document, so it lasts as
  // long as that does. A field holding null gives a pointer to a null value, not nullptr, and
  // callers that accept null must test for both.
  const Json *Take(const std::string &name) {
    auto it = json_.find(name);
    if (it == json_.end()) return nullptr;
    taken_.insert(name);
    return &*it;
  }

  // Needs no return after Fail, which is marked noreturn.
  const Json &Require(const std::string &name) {
    if (const Json *found = Take(name)) return *found;
    Fail(name, "is missing");
  }

  const Json &List(const std::string &name) {
    // Shared by all calls, so that a missing list can be returned by reference too. A field that
    // is there but null is not an array and is refused.
    static const Json empty = Json::array();
    const Json *found = Take(name);
    if (found && !found->is_array()) Fail(name, "must be a list");
    return found ? *found : empty;
  }

  // Call it after the last field has been asked for, since a name not yet taken is reported as
  // unknown. It stops at the first such name.
  void Finish() const {
    for (auto it = json_.begin(); it != json_.end(); ++it)
      if (!taken_.count(it.key()))
        throw ProjectError(where_ + ": unknown field '" + it.key() + "'");
  }

  [[noreturn]] void Fail(const std::string &name, const std::string &problem) const {
    throw ProjectError(where_ + ": '" + name + "' " + problem);
  }

  // Builds the place for a nested reader, so that messages show the whole path, as in "rooms.json,
  // entry 2, Instances[0]".
  std::string Where(const std::string &inner) const { return where_ + ", " + inner; }

  void Read(const Json &value, bool &out, const std::string &name) const {
    if (!value.is_boolean()) Fail(name, "must be true or false");
    out = value.get<bool>();
  }

  void Read(const Json &value, int32_t &out, const std::string &name) const {
    if (!value.is_number_integer()) Fail(name, "must be a whole number");
    // The parser stores non-negative numbers as unsigned and negative ones as signed, and each
    // must be compared in its own type: a huge unsigned value read as int64_t could wrap to a
    // negative one and pass. For example 3000000000 is unsigned and above 2147483647, so it is
    // refused. A number written as 1.0 is not an integer to the parser and has already failed
    // above.
    bool fits = value.is_number_unsigned()
                    ? value.get<uint64_t>() <= uint64_t(INT32_MAX)
                    : value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX;
    if (!fits) Fail(name, "is out of range");
    out = int32_t(value.get<int64_t>());
  }

  // Room positions: doubles in memory, whole numbers in the file.
  void Read(const Json &value, double &out, const std::string &name) const {
    // Going through the int32_t overload refuses 10.5 and anything beyond 32 bits. A double holds
    // each int32_t exactly, so nothing is lost.
    int32_t whole = 0;
    Read(value, whole, name);
    out = whole;
  }

  // JSON strings are UTF-8, while the game's texts have one byte per character: U+00E9 takes two
  // bytes in the file and becomes the single byte E9.
  void Read(const Json &value, std::string &out, const std::string &name) const {
    if (!value.is_string()) Fail(name, "must be a text");
    if (!Utf8ToLatin1(value.get<std::string>(), out))
      Fail(name, "holds a character above U+00FF (texts are bytes, one per character)");
  }

 private:
  const Json &json_;
  std::string where_;
  std::set<std::string> taken_;
};

// Reads one project, once. Besides the folder it carries what Project learns and later steps need:
// the mode word for ReadList, and whether last_instance_id was given for LastInstanceId.
class ProjectReader {
 public:
  explicit ProjectReader(fs::path dir) : dir_(std::move(dir)) {}

  void Read(CGameData &game) {
    if (!fs::is_directory(dir_)) throw ProjectError(dir_.string() + " is not a folder");
    // LeavesProject compares against this path, so it must be set before the first LoadJson. Its
    // links are resolved, which lets the project folder itself be reached through a link.
    realDir_ = fs::canonical(dir_);
    Project(game);
    ReadList("sounds.json", game.Sounds, &ProjectReader::Sound);
    ReadList("sprites.json", game.Sprites, &ProjectReader::Sprite);
    ReadList("backgrounds.json", game.Backgrounds, &ProjectReader::Background);
    ReadList("scripts.json", game.Scripts, &ProjectReader::Script);
    ReadList("objects.json", game.Objects, &ProjectReader::Object);
    ReadList("rooms.json", game.Rooms, &ProjectReader::Room);
    // Comes last because it needs the filled rooms as well as the value read by Project.
    LastInstanceId(game);
  }

 private:
  void Project(CGameData &game) {
    const Json json = LoadJson("project.json", false);
    FieldReader project(json, "project.json");
    int32_t format = 0;
    project.Read(project.Require("format"), format, "format");
    // Checked before the other fields, so that a project in another format is refused for that
    // reason and not for some field unknown here.
    if (format != 1) project.Fail("format", "is " + std::to_string(format) + "; only 1 is known");
    game.ModeWord = 2;  // normal mode unless the project says otherwise
    project("game_id", game.GameId);
    project("mode_word", game.ModeWord);
    // Derived, not read from the file: a mode word of 1 turns debug mode on and any other value
    // turns it off.
    game.DebugMode = game.ModeWord == 1;
    modeWord_ = game.ModeWord;
    if (const Json *last = project.Take("last_instance_id")) {
      project.Read(*last, game.LastInstanceId, "last_instance_id");
      // A flag is needed because no value of the number itself could tell "not given" from
      // "given".
      lastInstanceIdGiven_ = true;
    }

    const Json &order = project.List("room_order");
    // List gives an empty list for a missing field, so this catches both a missing room_order and
    // an empty one.
    if (order.empty()) project.Fail("room_order", "must list at least one room");
    for (const Json &room : order)
      project.Read(room, game.RoomOrder.Rooms.emplace_back(), "room_order");

    if (const Json *settingsJson = project.Take("settings")) {
      GameSettings &settings = game.Settings;
      FieldReader fields(*settingsJson, project.Where("settings"));
      SettingsFields(settings, fields);
      // The pictures are not plain values, so they are taken here, after the shared fields but
      // before Finish, which would otherwise call them unknown.
      settings.ScoreBackImage = Image(fields, "ScoreBackImage");
      settings.LoadPicture = Image(fields, "LoadPicture");
      fields.Finish();
    }
    if (const Json *information = project.Take("information")) {
      FieldReader fields(*information, project.Where("information"));
      fields("color", game.Information.Color);
      // Uses Text and not Code, so the line ends of the information stay as they are given.
      if (const Json *text = fields.Take("text"))
        game.Information.Text = Text(fields, *text, "text");
      fields.Finish();
    }
    project.Finish();
  }

  // Instances made while playing take the ids above the last one: below a room instance's
  // id they would share it, and below 100000 (the first instance id) they would name
  // objects.
  void LastInstanceId(CGameData &game) const {
    // Starting at the first instance id means that a game without instances gets 100000. With ids
    // 100001 and 100007 in the rooms, a missing last_instance_id becomes 100007, a given 100007 or
    // more is kept, and a given 100005 is refused with the name of the room that holds 100007.
    int32_t largest = 100000;
    std::string where;
    for (int r = 0; r < game.Rooms.Count(); ++r) {
      const CRoom *room = game.Rooms.Get(r);
      if (!room) continue;
      for (const CRoomInstance &instance : room->Instances) {
        if (instance.Id <= largest) continue;
        largest = instance.Id;
        where = game.Rooms.NameOf(r);
      }
    }
    if (!lastInstanceIdGiven_) {
      game.LastInstanceId = largest;
      return;
    }
    if (!where.empty() && game.LastInstanceId < largest)
      throw ProjectError("project.json: last_instance_id is " +
                         std::to_string(game.LastInstanceId) +
                         ", below the largest instance id in the rooms, " +
                         std::to_string(largest) + " (in " + where + ")");
  }

  void Sound(FieldReader &fields, CSound &sound) {
    // The plain fields come first, because whether a file is allowed depends on Kind.
    SoundFields(sound, fields);
    const Json *file = fields.Take("file");
    bool hasFile = file && !file->is_null();
    if (sound.Kind == SoundKindNoData) {
      if (hasFile) fields.Fail("file", "must be null: a sound of kind -1 holds no data");
      return;
    }
    // Follows from the kind alone: a sound whose file is missing or null still counts as having
    // data, just with no bytes loaded here.
    sound.HasData = true;
    if (hasFile) {
      std::string bytes = ReadFile(fields, *file, "file");
      sound.Data.assign(bytes.begin(), bytes.end());
    }
  }

  // The order matters: images first, to supply the default size, then the fields, which may
  // override it, then the comparison. With 32x16 images the defaults are width 32, height 16,
  // right edge 31 and bottom edge 15. If the fields then give a width of 40, the first image no
  // longer matches and the sprite is refused.
  void Sprite(FieldReader &fields, CSprite &sprite) {
    std::vector<std::unique_ptr<Bitmap24>> images;
    const Json &list = fields.List("Images");
    for (size_t i = 0; i < list.size(); ++i) {
      std::string name = "Images[" + std::to_string(i) + "]";
      images.push_back(Image(fields, list[i], name));
      // Image returns nullptr for a JSON null, which is fine for an optional picture but would
      // leave a hole in the numbered images of a sprite.
      if (!images.back()) fields.Fail(name, "must be an image");
    }
    // A sprite drawn by hand takes its size from its images and collides with all of it.
    if (!images.empty()) {
      sprite.Width = images[0]->Width;
      sprite.Height = images[0]->Height;
      sprite.BBoxRight = sprite.Width - 1;
      sprite.BBoxBottom = sprite.Height - 1;
    }
    SpriteFields(sprite, fields);
    for (size_t i = 0; i < images.size(); ++i) {
      if (images[i]->Width == sprite.Width && images[i]->Height == sprite.Height) continue;
      fields.Fail("Images[" + std::to_string(i) + "]",
                  "is " + std::to_string(images[i]->Width) + "x" +
                      std::to_string(images[i]->Height) + ", not the sprite's " +
                      std::to_string(sprite.Width) + "x" + std::to_string(sprite.Height));
    }
    // Ownership of the images passes to the sprite only after all sizes have been compared.
    sprite.SetImages(std::move(images));
  }

  void Background(FieldReader &fields, CBackground &background) {
    // Read before the fields, so that the picture's size is the default and the fields can still
    // change it. A missing or null picture leaves the size alone and hands SetPicture a null
    // pointer.
    std::unique_ptr<Bitmap24> picture = Image(fields, "Picture");
    if (picture) {
      background.Width = picture->Width;
      background.Height = picture->Height;
    }
    BackgroundFields(background, fields);
    background.SetPicture(std::move(picture));
  }

  void Script(FieldReader &fields, CScript &script) {
    if (const Json *source = fields.Take("Source")) script.Source = Code(fields, *source, "Source");
  }

  void Object(FieldReader &fields, CObject &object) {
    ObjectFields(object, fields);
    const Json *json = fields.Take("Events");
    if (!json) return;
    // Each known kind name is asked for below, so Finish after the loop refuses an event kind that
    // does not exist.
    FieldReader kinds(*json, fields.Where("Events"));
    for (int kind = 0; kind < EventKindCount; ++kind) {
      const Json &list = kinds.List(EventKindNames[kind]);
      // One set per kind: the same number may appear under two kinds, but not twice under one.
      std::set<int32_t> numbers;
      for (size_t i = 0; i < list.size(); ++i) {
        FieldReader event(list[i], kinds.Where(std::string(EventKindNames[kind]) + "[" +
                                               std::to_string(i) + "]"));
        int32_t number = -1;
        event.Read(event.Require("number"), number, "number");
        if (number < 0) event.Fail("number", "must not be negative");
        // Tested before GetEvent, so that one event cannot gather the actions of two entries.
        if (!numbers.insert(number).second) event.Fail("number", "is given twice");
        CEvent &target = *object.GetEvent(kind, number);
        const Json &actions = event.List("actions");
        for (size_t a = 0; a < actions.size(); ++a)
          target.Actions.push_back(
              Action(actions[a], event.Where("actions[" + std::to_string(a) + "]")));
        event.Finish();
      }
    }
    kinds.Finish();
  }

  std::unique_ptr<CAction> Action(const Json &json, const std::string &where) {
    auto action = std::make_unique<CAction>();
    FieldReader fields(json, where);
    ActionFields(*action, fields);
    const Json &arguments = fields.List("Arguments");
    // The limit is checked before any argument is read, so too long a list opens no files.
    if (arguments.size() > size_t(MaxActionArguments))
      fields.Fail("Arguments", "holds more than " + std::to_string(MaxActionArguments) + " texts");
    // Inline arguments go through Code as well, so a line feed inside a short JSON text also
    // becomes CR LF.
    for (size_t i = 0; i < arguments.size(); ++i)
      action->Arguments.push_back(
          Code(fields, arguments[i], "Arguments[" + std::to_string(i) + "]"));
    fields.Finish();
    return action;
  }

  void Room(FieldReader &fields, CRoom &room) {
    RoomFields(room, fields);
    ReadFixed(fields, "Backgrounds", room.Backgrounds,
              [](auto &layer, FieldReader &reader) { LayerFields(layer, reader); });
    ReadFixed(fields, "Views", room.Views,
              [](auto &view, FieldReader &reader) { ViewFields(view, reader); });
    const Json &instances = fields.List("Instances");
    for (size_t i = 0; i < instances.size(); ++i) {
      FieldReader instance(instances[i], fields.Where("Instances[" + std::to_string(i) + "]"));
      // The new instance starts with its defaults, and InstanceFields fills it in place.
      InstanceFields(room.Instances.emplace_back(), instance);
      instance.Finish();
    }
  }

  // Layers and views: up to eight, in order; those not given keep their defaults.
  template <class Array, class Fields>
  void ReadFixed(FieldReader &fields, const std::string &name, Array &items, Fields readFields) {
    // The fixed length of the array is the limit, and the check below keeps items[i] within it.
    // Entry i of the list always lands in slot i, so a layer or view cannot be skipped by leaving
    // it out; an empty object {} holds its place with the defaults.
    const Json &list = fields.List(name);
    if (list.size() > items.size())
      fields.Fail(name, "holds more than " + std::to_string(items.size()) + " entries");
    for (size_t i = 0; i < list.size(); ++i) {
      FieldReader item(list[i], fields.Where(name + "[" + std::to_string(i) + "]"));
      readFields(items[i], item);
      item.Finish();
    }
  }

  // Drives one resource file: the member function passed as entry also fixes T, the type created
  // for each entry. The name is read here, so the entry functions must not expect it among their
  // own fields.
  template <class List, class T>
  void ReadList(const std::string &file, List &list,
                void (ProjectReader::*entry)(FieldReader &, T &)) {
    // A missing file comes back as an empty array, which gives a list of length 0.
    Json json = LoadJson(file, true);
    if (!json.is_array()) throw ProjectError(file + ": must be a JSON list");
    // The stored count is the entry count times a positive mode word; it must fit.
    if (json.size() > size_t(INT32_MAX / std::max(modeWord_, 1)))
      throw ProjectError(file + ": too many entries for the mode word");
    // Sized up front, because null entries are skipped below and must still count as indexes.
    list.Resize(int(json.size()));
    for (size_t i = 0; i < json.size(); ++i) {
      if (json[i].is_null()) continue;  // an empty entry keeps its index
      FieldReader fields(json[i], file + ", entry " + std::to_string(i));
      std::string name;
      fields("name", name);
      auto item = std::make_unique<T>();
      (this->*entry)(fields, *item);
      fields.Finish();
      // Stored only after Finish has accepted the entry, so a refused entry never reaches the
      // list.
      list.Set(int(i), name, std::move(item));
    }
  }

  // A picture: null, a file Qt can read (PNG above all), or {"width", "height"} for a
  // picture without pixels.
  std::unique_ptr<Bitmap24> Image(FieldReader &fields, const std::string &name) {
    // A missing field and a null field both mean no picture.
    const Json *json = fields.Take(name);
    return json ? Image(fields, *json, name) : nullptr;
  }

  std::unique_ptr<Bitmap24> Image(FieldReader &fields, const Json &json, const std::string &name) {
    if (json.is_null()) return nullptr;
    if (json.is_object()) {
      auto image = std::make_unique<Bitmap24>();
      FieldReader size(json, fields.Where(name));
      size.Read(size.Require("width"), image->Width, "width");
      size.Read(size.Require("height"), image->Height, "height");
      size.Finish();
      // At least one side must be 0 and neither negative: 0x32 is accepted, while 32x32 would need
      // pixels that the JSON does not hold.
      if (image->Width < 0 || image->Height < 0 || (image->Width > 0 && image->Height > 0))
        fields.Fail(name, "a picture given by its size must have no pixels (a size of 0)");
      return image;
    }
    // Needed for the error text below; ReadFile resolves the name again for itself.
    fs::path path = Resolve(fields, json, name);
    // Read as a regular file first: a pipe or a device named as a picture is refused.
    QByteArray bytes = QByteArray::fromStdString(ReadFile(fields, json, name));
    // The buffer only points at bytes, which must stay alive until the image has been read. With
    // no file name to go by, the reader finds the format from the content.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
      fields.Fail(name, "cannot read " + path.string() + ": " + reader.errorString().toStdString());
    return QImageToImage(image);
  }

  // A text: inline in the JSON, or {"file": PATH} holding its bytes as they are. Code may
  // mark such a file "exact" (given in `exact`).
  std::string Text(FieldReader &fields, const Json &json, const std::string &name,
                   bool *exact = nullptr) {
    std::string text;
    if (json.is_string()) {
      // An inline text is converted from UTF-8 to one byte per character, unlike the content of a
      // file.
      fields.Read(json, text, name);
      return text;
    }
    if (!json.is_object()) fields.Fail(name, "must be a text or {\"file\": PATH}");
    FieldReader file(json, fields.Where(name));
    text = ReadFile(file, file.Require("file"), "file");
    // Asked for only when the caller can use it. For a text that is not code, "exact" is never
    // taken, so Finish refuses it as unknown.
    if (exact) file("exact", *exact);
    file.Finish();
    return text;
  }

  // Code: its line feeds become CR LF, unless it is a file marked "exact" (code whose line
  // ends were not all CR LF in the game), which is taken byte for byte.
  std::string Code(FieldReader &fields, const Json &json, const std::string &name) {
    bool exact = false;
    std::string text = Text(fields, json, name, &exact);
    return exact ? text : CodeForGame(text);
  }

  std::string ReadFile(FieldReader &fields, const Json &json, const std::string &name) {
    fs::path path = Resolve(fields, json, name);
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadRegularFile(path.string(), MaxStreamFileSize, bytes, why))
      fields.Fail(name, "cannot read " + path.string() + ": " + why);
    return std::string(bytes.begin(), bytes.end());
  }

  // A file named by the project must lie inside it.
  fs::path Resolve(FieldReader &fields, const Json &json, const std::string &name) {
    if (!json.is_string()) fields.Fail(name, "must be a file name inside the project");
    // Normalising first leaves any escape at the front: "a/../../b" becomes "../b" and is refused,
    // while "a/../b.png" becomes "b.png" and is accepted.
    fs::path relative = fs::path(json.get<std::string>()).lexically_normal();
    // The test for empty must come before begin() is dereferenced. A root name is tested
    // separately because a Windows path such as "C:b.png" has one without being absolute.
    if (relative.empty() || relative.is_absolute() || relative.has_root_name() ||
        *relative.begin() == "..")
      fields.Fail(name, "must be a file name inside the project, not " + json.get<std::string>());
    fs::path path = dir_ / relative;
    if (LeavesProject(path))
      fields.Fail(name, "is a link that leads outside the project: " + path.string());
    return path;
  }

  // Whether `path`, its links followed, lies outside the project folder: a name checked in
  // the JSON could otherwise bring any file of the machine into the game through a link.
  bool LeavesProject(const fs::path &path) const {
    // The weak form also accepts a path whose last parts do not exist, so a missing file gets as
    // far as the read and its own message. For a project in /p, /p/a.png gives "a.png" and lies
    // inside, /q/a.png gives "../q/a.png" and lies outside. An empty result means that no relative
    // path exists.
    fs::path real = fs::weakly_canonical(path);
    fs::path inside = real.lexically_relative(realDir_);
    return inside.empty() || *inside.begin() == "..";
  }

  Json LoadJson(const std::string &file, bool optional) {
    fs::path path = dir_ / file;
    if (!fs::exists(path)) {
      if (optional) return Json::array();
      throw ProjectError(file + " is missing in " + dir_.string());
    }
    if (LeavesProject(path))
      throw ProjectError(file + " is a link that leads outside the project: " + path.string());
    std::vector<uint8_t> text;
    std::string why;
    if (!ReadRegularFile(path.string(), MaxStreamFileSize, text, why))
      throw ProjectError("cannot read " + path.string() + ": " + why);
    try {
      return Json::parse(text);
    } catch (const Json::exception &error) {  // a syntax error, or a number out of range
      throw ProjectError(file + ": " + error.what());
    }
  }

  fs::path dir_, realDir_;
  bool lastInstanceIdGiven_ = false;
  // Starts at the same value as the default in Project. ReadList divides INT32_MAX by it: a mode
  // word of 2 allows 1073741823 entries, and one of 0 or less is treated as 1, which also avoids a
  // division by zero.
  int32_t modeWord_ = 2;
};

}  // namespace

void ReadProject(const fs::path &dir, CGameData &game) {
  // Happens before the folder is looked at, so the old content is gone even if reading then fails.
  game.Clear();
  try {
    ProjectReader(dir).Read(game);
  } catch (const fs::filesystem_error &error) {
    // Turned into the same type as the other problems, so callers need to catch only ProjectError
    // for them.
    throw ProjectError(error.what());
  }
}
