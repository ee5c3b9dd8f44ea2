#include "Runner_Load.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Game_Prepare.h"
#include "platform/Platform.h"

std::optional<std::string> FindGameFile(const std::vector<std::string> &arguments,
                                        const std::string &programFolder) {
  if (!arguments.empty()) {
    // Rebuilds a path with spaces that arrived unquoted as several arguments.
    std::string path = arguments[0];
    for (size_t i = 1; i < arguments.size(); ++i) path += " " + arguments[i];
    return path;
  }
  std::error_code error;
  std::filesystem::path beside = std::filesystem::path(programFolder) / "game.vnt";
  if (std::filesystem::is_regular_file(beside, error)) return beside.string();
  return std::nullopt;
}

void SetLoadingProgress(const CGameData &game, int percent, const std::string &text) {
  Platform &platform = CurrentPlatform();
  if (platform.LoadingWindow)
    platform.LoadingWindow->SetProgress(percent, game.DebugMode ? text : "");
  if (platform.MessagePump) platform.MessagePump->ProcessMessages();
}

namespace {

void ShowLoadingWindow(const CGameData &game) {
  Platform &platform = CurrentPlatform();
  if (!platform.LoadingWindow) return;
  const GameSettings &settings = game.Settings;
  const Bitmap24 *own = settings.UseLoadImage ? settings.LoadPicture.get() : nullptr;
  platform.LoadingWindow->Show(own, settings.ShowProgressBar, game.DebugMode);
  SetLoadingProgress(game, 0, "Loading");
}

// Where the load is, so that a file that fails where no message of its own is shown can be
// reported as damaged at that place; and why it failed, for the caller.
struct LoadPlace {
  const char *Section = "header";
  const char *Kind = nullptr;  // the resources of a list section, one of them by its place
  ResourcePlace Resource;
  bool Told = false;           // a message of its own was shown
  size_t MessagesAtEntry = 0;  // what the player had been shown when this section began
  std::string *Reason = nullptr;
};

// A specified message: shown, and the reason the load gives.
bool Refuse(LoadPlace &place, const std::string &message) {
  ShowMessage(message);
  place.Told = true;
  if (place.Reason) *place.Reason = message;
  return false;
}

std::string DamagedText(const LoadPlace &place, const char *what, size_t offset) {
  std::string text =
      std::string("The game file is damaged: ") + what + " in the " + place.Section + " section";
  if (place.Kind && place.Resource.Index >= 0) {
    text += std::string(", ") + place.Kind + " " + std::to_string(place.Resource.Index);
    if (!place.Resource.Name.empty()) text += " (" + place.Resource.Name + ")";
  }
  return text + ", at byte " + std::to_string(offset) + ".";
}

bool ReadHeader(CStream &stream, CGameData &game, LoadPlace &place) {
  // A file too short to hold the magic number does not hold it: it is no game file,
  // rather than one that ends inside a section.
  if (stream.Remaining() < 4 || stream.ReadInt() != 1234321)
    return Refuse(place, "This is not a vantor file.");
  int32_t version = stream.ReadInt();
  if (version < 400) return Refuse(place, "Cannot load game file created before version 4.0.");
  if (version > 400)
    return Refuse(place,
                  "File was created with a newer version of vantor. Please get the newest "
                  "version from the web site.");
  game.ModeWord = stream.ReadInt();
  if (game.ModeWord == 0)
    return Refuse(place, "This file is meant for designing games, not for running.");
  game.DebugMode = game.ModeWord == 1;
  game.GameId = stream.ReadInt();
  return true;
}

void Enter(LoadPlace &place, const char *section, const char *kind = nullptr) {
  place.Section = section;
  place.Kind = kind;
  place.Resource = ResourcePlace();
  place.MessagesAtEntry = CurrentPlatform().MessagesShown;
}

bool ReadSections(CStream &stream, CGameData &game, LoadPlace &place) {
  Enter(place, "settings");
  if (!LoadSettings(stream, game.Settings)) return false;
  ShowLoadingWindow(game);

  SetLoadingProgress(game, 5, "Loading sounds");
  Enter(place, "sounds", "sound");
  if (!game.Sounds.Load(stream, game.ModeWord, &place.Resource))
    return Refuse(place, "Error loading sounds.");
  SetLoadingProgress(game, 10, "Loading sprites");
  Enter(place, "sprites", "sprite");
  if (!game.Sprites.Load(stream, game.ModeWord, &place.Resource)) return false;
  SetLoadingProgress(game, 18, "Collision structure");
  game.Masks.Build(game.Sprites);
  SetLoadingProgress(game, 23, "Loading backgrounds");
  Enter(place, "backgrounds", "background");
  if (!game.Backgrounds.Load(stream, game.ModeWord, &place.Resource)) return false;
  SetLoadingProgress(game, 30, "Loading scripts");
  Enter(place, "scripts", "script");
  if (!game.Scripts.Load(stream, game.ModeWord, &place.Resource)) return false;
  SetLoadingProgress(game, 35, "Loading objects");
  Enter(place, "objects", "object");
  if (!game.Objects.Load(stream, game.ModeWord, &place.Resource)) return false;
  SetLoadingProgress(game, 40, "Loading rooms");
  Enter(place, "rooms", "room");
  if (!game.Rooms.Load(stream, game.ModeWord, &place.Resource)) return false;
  Enter(place, "rooms");
  game.LastInstanceId = stream.ReadInt();
  SetLoadingProgress(game, 45, "Loading help");
  Enter(place, "game information");
  if (!LoadGameInformation(stream, game.Information)) return false;
  SetLoadingProgress(game, 49, "Loading room order");
  Enter(place, "room order");
  return game.RoomOrder.Load(stream);
}

}  // namespace

bool LoadGameFile(const std::string &path, CGameData &game, std::string *reason) {
  game.Clear();
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    ShowMessage("Cannot find the game file.");
    if (reason) *reason = error ? error.message() : std::strerror(ENOENT);
    return false;
  }
  CStream stream;
  try {
    stream = CStream::OpenReadThrough(path);
  } catch (const StreamError &failure) {
    ShowMessage("Cannot open the game file.");
    // The stream's words end with the system's reason.
    std::string words = failure.what();
    size_t colon = words.rfind(": ");
    if (reason) *reason = colon == std::string::npos ? words : words.substr(colon + 2);
    return false;
  }
  return LoadGameStream(stream, game, reason);
}

bool LoadGameStream(CStream &stream, CGameData &game, std::string *reason) {
  game.Clear();
  ImageBudgetScope pictures;
  LoadPlace place;
  place.Reason = reason;
  place.MessagesAtEntry = CurrentPlatform().MessagesShown;
  const char *what = "a record cannot be read";
  try {
    if (ReadHeader(stream, game, place) && ReadSections(stream, game, place)) return true;
    if (place.Told) return false;
  } catch (const StreamError &) {
    what = "it ends";
  } catch (const std::bad_alloc &) {
    what = "it asks for more memory than there is";
  }
  std::string damaged = DamagedText(place, what, stream.Position());
  if (reason) *reason = damaged;
  // A decoder that refused a picture in the failing section has told the player with its own
  // message; one shown for an earlier section (a mask that could not be built, say) does not
  // speak for this failure.
  if (CurrentPlatform().MessagesShown == place.MessagesAtEntry) ShowMessage(damaged);
  return false;
}

bool CheckRoomOrder(const CGameData &game) {
  if (game.RoomOrder.FirstRoom() == -1) {
    ShowMessage("Game has no rooms?");
    return false;
  }
  return true;
}

bool PrepareGame(CGameData &game) {
  if (!CheckRoomOrder(game)) return false;
  InitializeLanguageState(game);
  SetLoadingProgress(game, 50, "Compiling scripts");
  if (!CompileScripts(game)) return false;
  SetLoadingProgress(game, 65, "Compiling object actions");
  if (!CompileObjectActions(game)) return false;
  SetLoadingProgress(game, 80, "Preparing rooms");
  SetLoadingProgress(game, 85, "Preparing sounds and graphics");
  if (!PrepareSounds(game)) return false;
  if (Platform &platform = CurrentPlatform(); platform.LoadingWindow)
    platform.LoadingWindow->Hide();
  if (!InitializeDisplay(game)) {
    ShowMessage("Failed to initialize DirectX.");
    return false;
  }
  game.Backgrounds.ReleaseAllImages();
  game.Sprites.ReleaseAllImages();
  return true;
}
