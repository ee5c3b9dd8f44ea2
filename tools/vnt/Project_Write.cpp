/*
 * Writes a CGameData as a project folder in the layout that ReadProject takes. WriteProject runs
 * one ProjectWriter, whose List calls a method for each existing resource of a kind. That method
 * returns the entry's JSON and, while building it, writes the sounds, pictures, code or texts the
 * entry names, so each JSON file is written after the files it refers to. Failures are thrown as
 * ProjectError, and what was written up to then stays on disk.
 */
#include <map>

#include "Project_Format.h"
#include "Sound/Sound_Kind.h"
#include "Support_Png.h"
#include "Support_Stream.h"

namespace fs = std::filesystem;

namespace {

// The extension of a sound's file, made safe: its letters and digits after a dot.
std::string SoundExtension(const std::string &fileType) {
  // Other characters are dropped and at most ten are kept: ".wav" gives ".wav", "a/b.mp3" gives
  // ".abmp3", and a type with no letter or digit gives no extension at all.
  std::string extension;
  for (unsigned char c : fileType)
    if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) &&
        extension.size() < 10)
      extension += char(c);
  return extension.empty() ? "" : "." + extension;
}

bool HasLineBreak(const std::string &text) {
  return text.find('\n') != std::string::npos || text.find('\r') != std::string::npos;
}

class ProjectWriter {
 public:
  explicit ProjectWriter(fs::path dir) : dir_(std::move(dir)) {}

  void Write(const CGameData &game) {
    WriteJson("project.json", Project(game));
    WriteJson("sounds.json", List(game.Sounds, &ProjectWriter::Sound));
    WriteJson("sprites.json", List(game.Sprites, &ProjectWriter::Sprite));
    WriteJson("backgrounds.json", List(game.Backgrounds, &ProjectWriter::Background));
    WriteJson("scripts.json", List(game.Scripts, &ProjectWriter::Script));
    WriteJson("objects.json", List(game.Objects, &ProjectWriter::Object));
    WriteJson("rooms.json", List(game.Rooms, &ProjectWriter::Room));
  }

 private:
  Json Project(const CGameData &game) {
    Json settings = SettingsJson(
        game.Settings, Image(game.Settings.ScoreBackImage.get(), "settings/score_back.png"),
        Image(game.Settings.LoadPicture.get(), "settings/load_picture.png"));

    const std::string &text = game.Information.Text;
    // rfind with position 0 can match only at the very start, so this is a prefix test. It decides
    // nothing but the file's name; the reader takes whichever path the JSON holds.
    bool rich = text.rfind("{\\rtf", 0) == 0;
    Json information = {{"color", game.Information.Color},
                        {"text", TextFile(rich ? "information.rtf" : "information.txt", text)}};
    // These keys must match the ones ProjectReader::Project asks for, because its Finish refuses
    // any other.
    return {{"format", 1},
            {"game_id", game.GameId},
            {"mode_word", game.ModeWord},
            {"last_instance_id", game.LastInstanceId},
            {"room_order", game.RoomOrder.Rooms},
            {"settings", settings},
            {"information", information}};
  }

  Json Sound(const CSound &sound, const std::string &name) {
    Json json = NamedJson(name);
    SoundFields(sound, JsonFieldWriter{json});
    if (sound.Kind == SoundKindNoData) {
      // The reader accepts only null or a missing field for this kind.
      json["file"] = nullptr;
    } else {
      std::string path = "sounds/" + names_["sounds"].Make(name, SoundExtension(sound.FileType));
      WriteBytes(path, sound.Data.data(), sound.Data.size());
      json["file"] = path;
    }
    return json;
  }

  Json Sprite(const CSprite &sprite, const std::string &name) {
    Json json = NamedJson(name);
    SpriteFields(sprite, JsonFieldWriter{json});
    std::string folder = "sprites/" + names_["sprites"].Make(name, "");
    Json images = Json::array();
    // Stops at the first index without an image, so the files run without gaps: three images
    // become 0.png, 1.png and 2.png.
    for (int i = 0; sprite.PeekImage(i); ++i)
      images.push_back(Image(sprite.PeekImage(i), folder + "/" + std::to_string(i) + ".png"));
    json["Images"] = images;
    return json;
  }

  Json Background(const CBackground &background, const std::string &name) {
    Json json = NamedJson(name);
    BackgroundFields(background, JsonFieldWriter{json});
    std::string path = "backgrounds/" + names_["backgrounds"].Make(name, ".png");
    // Without a picture this is null and no file is written.
    json["Picture"] = Image(background.PeekImage(), path);
    return json;
  }

  Json Script(const CScript &script, const std::string &name) {
    Json json = NamedJson(name);
    json["Source"] = CodeFile("scripts/" + names_["scripts"].Make(name, ".txt"), script.Source);
    return json;
  }

  Json Object(const CObject &object, const std::string &name) {
    Json json = NamedJson(name);
    ObjectFields(object, JsonFieldWriter{json});
    std::string folder = "actions/" + names_["actions"].Make(name, "");
    Json events = Json::object();
    for (int kind = 0; kind < EventKindCount; ++kind) {
      Json list = Json::array();
      for (const auto &[number, event] : object.Events[size_t(kind)]) {
        if (!event.Exists()) continue;
        // Kind, event number, action index and, added later, argument index make each path unique
        // within the object's folder. Argument 0 of action 1 in event 3 ends in "_3_1_0.txt".
        std::string prefix =
            folder + "/" + EventKindNames[kind] + "_" + std::to_string(number) + "_";
        Json actions = Json::array();
        for (int a = 0; a < event.ActionCount(); ++a)
          actions.push_back(Action(*event.Get(a), prefix + std::to_string(a) + "_"));
        list.push_back({{"number", number}, {"actions", actions}});
      }
      // A kind without events is left out; the reader treats a missing list as an empty one.
      if (!list.empty()) events[EventKindNames[kind]] = list;
    }
    json["Events"] = events;
    return json;
  }

  // Code reads best in a file of its own: the code action's text, and any argument that
  // runs over several lines. Short arguments stay in the JSON.
  Json Action(const CAction &action, const std::string &prefix) {
    Json json = Json::object();
    ActionFields(action, JsonFieldWriter{json});
    Json arguments = Json::array();
    for (size_t i = 0; i < action.Arguments.size(); ++i) {
      const std::string &text = action.Arguments[i];
      // The first argument of the code action gets a file even if it is a single line. A text with
      // a line break must not stay inline: the reader would turn its line feeds into CR LF, and
      // only a file can carry the "exact" mark that prevents this.
      bool ownFile = (action.ActionId == 34 && i == 0) || HasLineBreak(text);
      arguments.push_back(ownFile ? CodeFile(prefix + std::to_string(i) + ".txt", text)
                                  : Json(Latin1ToUtf8(text)));
    }
    json["Arguments"] = arguments;
    return json;
  }

  Json Room(const CRoom &room, const std::string &name) { return RoomJson(room, name); }

  template <class Resources, class Entry>
  Json List(const Resources &list,
            Json (ProjectWriter::*entry)(const Entry &, const std::string &)) {
    // An index without a resource is written as null, so the later ones keep their index when read
    // back. Dropping it would shift every reference after it.
    Json json = Json::array();
    for (int i = 0; i < list.Count(); ++i)
      json.push_back(list.Exists(i) ? (this->*entry)(*list.Get(i), list.NameOf(i)) : Json());
    return json;
  }

  // A picture as a PNG file; a picture without pixels (which PNG cannot hold) by its size.
  Json Image(const Bitmap24 *image, const std::string &path) {
    // The three results are the three forms the reader's Image accepts: null, an object with the
    // size, or a path relative to the project folder.
    if (!image) return nullptr;
    if (image->Width <= 0 || image->Height <= 0)
      return {{"width", image->Width}, {"height", image->Height}};
    fs::path full = dir_ / path;
    fs::create_directories(full.parent_path());
    std::string error;
    if (!WritePngFile(ImageToQImage(*image), full.string(), error)) throw ProjectError(error);
    return path;
  }

  Json TextFile(const std::string &path, const std::string &text) {
    // The bytes go out unconverted, one per character, which is how the reader takes a text from a
    // file.
    WriteBytes(path, text.data(), text.size());
    return {{"file", path}};
  }

  // Code with line-feed line ends; code whose line ends are not all CR LF is written as it
  // is and marked, so that pack gives back the same bytes.
  Json CodeFile(const std::string &path, const std::string &code) {
    std::string text;
    // Code "a\r\nb" is stored as "a\nb" and gets its CR LF back on reading. Code "a\nb" would come
    // back changed that way, so it is stored unchanged with "exact" set.
    if (CodeForProject(code, text)) return TextFile(path, text);
    Json json = TextFile(path, code);
    json["exact"] = true;
    return json;
  }

  void WriteJson(const std::string &path, const Json &json) {
    std::string text = JsonText(json);
    WriteBytes(path, text.data(), text.size());
  }

  void WriteBytes(const std::string &path, const void *data, size_t size) {
    fs::path full = dir_ / path;
    // Creates the subfolder on first use, and the project folder itself if it is not there yet.
    fs::create_directories(full.parent_path());
    std::string error;
    if (!WriteFileAtomically(full.string(), data, size, &error)) throw ProjectError(error);
  }

  fs::path dir_;
  // Indexing creates the entry for a folder on first use. It lives as long as the writer, so all
  // resources of one kind get their names from the same object.
  std::map<std::string, SafeFileNames> names_;  // per folder
};

}  // namespace

void WriteProject(const CGameData &game, const fs::path &dir) {
  try {
    ProjectWriter(dir).Write(game);
  } catch (const fs::filesystem_error &error) {
    throw ProjectError(error.what());
  }
}
