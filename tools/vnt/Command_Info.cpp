/*
 * Implements the info command: loads a game, checks its room order and prints its contents as one
 * JSON document. GameInfo builds that from one function for each resource type, run over the lists
 * by ListInfo. Pictures, sounds and the information text appear as sizes and SHA-256 digests
 * rather than as their bytes, so two games can be compared without printing the data.
 */
#include <QCryptographicHash>
#include <cstdio>

#include "Command_Line.h"
#include "Project_Format.h"
#include "Runner_Load.h"
#include "platform/headless/Headless_Platform.h"

namespace {

const char *const InfoUsage =
    "usage: vnt info GAME.vnt\n"
    "\n"
    "Loads GAME.vnt as the player does (up to the check that it has a room) and prints\n"
    "what it holds as JSON. When it cannot be loaded, prints the messages the player\n"
    "would show, one per line as 'message: TEXT', and exits with status 1.\n";

Json Digest(const QCryptographicHash &hash) {
  return hash.result().toHex().toStdString();
}

// A picture by its size and the SHA-256 of its pixels as R, G, B bytes, top row first.
Json ImageInfo(const Bitmap24 *image) {
  // A missing picture becomes JSON null, which keeps it distinct from a picture without pixels,
  // whose digest is that of empty input.
  if (!image) return nullptr;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // A picture without pixels may claim any width or height: no row is made or walked.
  std::vector<char> row(image->PixelRows() > 0 ? size_t(image->Width) * 3 : 0);
  for (int y = 0; y < image->PixelRows(); ++y) {
    const uint8_t *pixel = image->Row(y);
    // Pixels are stored as B, G, R, so the outer two bytes change places: for x = 1, row[3] takes
    // pixel[5] and row[5] takes pixel[3]. Only Width * 3 bytes of a row are copied, so padding
    // after them never reaches the digest.
    for (size_t x = 0; x < size_t(image->Width); ++x) {
      row[3 * x] = char(pixel[3 * x + 2]);
      row[3 * x + 1] = char(pixel[3 * x + 1]);
      row[3 * x + 2] = char(pixel[3 * x]);
    }
    hash.addData(QByteArrayView(row.data(), qsizetype(row.size())));
  }
  return {{"width", image->Width}, {"height", image->Height}, {"sha256", Digest(hash)}};
}

Json BytesInfo(const void *bytes, size_t size) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArrayView(static_cast<const char *>(bytes), qsizetype(size)));
  return {{"size", size}, {"sha256", Digest(hash)}};
}

Json SoundInfo(const CSound &sound, const std::string &name) {
  Json json = NamedJson(name);
  SoundFields(sound, JsonFieldWriter{json});
  // Null means the sound has no data; data that is present but empty still gives an object, with
  // size 0.
  json["data"] = sound.HasData ? BytesInfo(sound.Data.data(), sound.Data.size()) : Json();
  return json;
}

Json SpriteInfo(const CSprite &sprite, const std::string &name) {
  Json json = NamedJson(name);
  SpriteFields(sprite, JsonFieldWriter{json});
  json["ImageCount"] = sprite.ImageCount;
  Json images = Json::array();
  // Every image gets an entry, null if it is missing, so a place in Images is the image's index.
  for (int i = 0; i < sprite.ImageCount; ++i) images.push_back(ImageInfo(sprite.PeekImage(i)));
  json["Images"] = images;
  return json;
}

Json BackgroundInfo(const CBackground &background, const std::string &name) {
  Json json = NamedJson(name);
  BackgroundFields(background, JsonFieldWriter{json});
  json["Picture"] = ImageInfo(background.PeekImage());
  return json;
}

Json ScriptInfo(const CScript &script, const std::string &name) {
  Json json = NamedJson(name);
  // The source is held as Latin-1 and JSON text is UTF-8, so bytes above 127 must be converted
  // first.
  json["Source"] = Latin1ToUtf8(script.Source);
  return json;
}

Json ObjectInfo(const CObject &object, const std::string &name) {
  Json json = NamedJson(name);
  ObjectFields(object, JsonFieldWriter{json});
  Json events = Json::object();
  // Every event kind gets a key, with an empty list if it has no events. Within a kind the events
  // that do not exist are left out, so each entry carries its own number.
  for (int kind = 0; kind < EventKindCount; ++kind) {
    Json list = Json::array();
    for (const auto &[number, event] : object.Events[size_t(kind)]) {
      if (!event.Exists()) continue;
      Json actions = Json::array();
      for (const auto &action : event.Actions) {
        Json entry = Json::object();
        ActionFields(*action, JsonFieldWriter{entry});
        entry["Arguments"] = Json::array();
        for (const std::string &argument : action->Arguments)
          entry["Arguments"].push_back(Latin1ToUtf8(argument));
        actions.push_back(entry);
      }
      list.push_back({{"number", number}, {"actions", actions}});
    }
    events[std::to_string(kind)] = list;
  }
  json["Events"] = events;
  return json;
}

// Entry is deduced from the function passed in, so one template serves every resource list.
template <class List, class Entry>
Json ListInfo(const List &list, Json (*entry)(const Entry &, const std::string &)) {
  Json json = Json::array();
  // A gap becomes null instead of being skipped, so that array positions stay equal to resource
  // indexes: with only 0 and 2 present the result is [{...}, null, {...}].
  for (int i = 0; i < list.Count(); ++i)
    json.push_back(list.Exists(i) ? entry(*list.Get(i), list.NameOf(i)) : Json());
  return json;
}

Json GameInfo(const CGameData &game) {
  Json settings = SettingsJson(game.Settings, ImageInfo(game.Settings.ScoreBackImage.get()),
                               ImageInfo(game.Settings.LoadPicture.get()));
  Json information = {{"color", game.Information.Color}};
  // Merges size and sha256 into the same object as color.
  information.update(BytesInfo(game.Information.Text.data(), game.Information.Text.size()));
  return {{"game_id", game.GameId},
          {"debug", game.DebugMode},
          {"settings", settings},
          {"sounds", ListInfo(game.Sounds, SoundInfo)},
          {"sprites", ListInfo(game.Sprites, SpriteInfo)},
          {"backgrounds", ListInfo(game.Backgrounds, BackgroundInfo)},
          {"scripts", ListInfo(game.Scripts, ScriptInfo)},
          {"objects", ListInfo(game.Objects, ObjectInfo)},
          {"rooms", ListInfo(game.Rooms, RoomJson)},
          {"information", information},
          {"last_instance_id", game.LastInstanceId},
          {"room_order", game.RoomOrder.Rooms}};
}

}  // namespace

int RunInfo(const CommandArguments &arguments) {
  CommandLine line;
  if (int status = ReadCommandLine("info", InfoUsage, arguments, {}, "game file", line);
      status >= 0)
    return status;

  CGameData game;
  HeadlessPlatform platform;
  std::string reason;
  const std::string &path = line.Operands[0];
  bool read = LoadGameFile(path, game, &reason);
  // The room order is checked only on a game that was read, and before the log is printed, so that
  // a message from this check is printed too.
  bool loaded = read && CheckRoomOrder(game);
  // Messages of a load that went on (a sprite without collision masks) must not spoil
  // the JSON: they go to standard error.
  for (const std::string &message : platform.Dialogs.Log)
    std::fprintf(loaded ? stderr : stdout, "%s\n", message.c_str());
  if (!read) {
    // Standard output may be buffered, so it is flushed to put the messages ahead of the reason
    // when both streams go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "vnt info: %s: %s\n", path.c_str(), reason.c_str());
  }
  if (!loaded) return 1;
  std::string text = JsonText(GameInfo(game));
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
