#include "Runner_Load.h"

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
  if (platform.LoadingWindow) platform.LoadingWindow->SetProgress(percent, game.DebugMode ? text : "");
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

bool ReadHeader(CStream &stream, CGameData &game) {
  // A file too short to hold the magic number does not hold it: it is no game file,
  // rather than one that ends inside a section.
  if (stream.Remaining() < 4 || stream.ReadInt() != 1234321) {
    ShowMessage("This is not a vantor file.");
    return false;
  }
  int32_t version = stream.ReadInt();
  if (version < 400) {
    ShowMessage("Cannot load game file created before version 4.0.");
    return false;
  }
  if (version > 400) {
    ShowMessage(
        "File was created with a newer version of vantor. Please get the newest version from the "
        "web site.");
    return false;
  }
  game.ModeWord = stream.ReadInt();
  if (game.ModeWord == 0) {
    ShowMessage("This file is meant for designing games, not for running.");
    return false;
  }
  game.DebugMode = game.ModeWord == 1;
  game.GameId = stream.ReadInt();
  return true;
}

bool ReadSections(CStream &stream, CGameData &game) {
  if (!LoadSettings(stream, game.Settings)) return false;
  ShowLoadingWindow(game);

  SetLoadingProgress(game, 5, "Loading sounds");
  if (!game.Sounds.Load(stream, game.ModeWord)) {
    ShowMessage("Error loading sounds.");
    return false;
  }
  SetLoadingProgress(game, 10, "Loading sprites");
  if (!game.Sprites.Load(stream, game.ModeWord)) return false;
  SetLoadingProgress(game, 18, "Collision structure");
  game.Masks.Build(game.Sprites);
  SetLoadingProgress(game, 23, "Loading backgrounds");
  if (!game.Backgrounds.Load(stream, game.ModeWord)) return false;
  SetLoadingProgress(game, 30, "Loading scripts");
  if (!game.Scripts.Load(stream, game.ModeWord)) return false;
  SetLoadingProgress(game, 35, "Loading objects");
  if (!game.Objects.Load(stream, game.ModeWord)) return false;
  SetLoadingProgress(game, 40, "Loading rooms");
  if (!game.Rooms.Load(stream, game.ModeWord)) return false;
  game.LastInstanceId = stream.ReadInt();
  SetLoadingProgress(game, 45, "Loading help");
  if (!LoadGameInformation(stream, game.Information)) return false;
  SetLoadingProgress(game, 49, "Loading room order");
  return game.RoomOrder.Load(stream);
}

}  // namespace

bool LoadGameFile(const std::string &path, CGameData &game) {
  game.Clear();
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    ShowMessage("Cannot find the game file.");
    return false;
  }
  CStream stream;
  try {
    stream = CStream::OpenReadThrough(path);
  } catch (const StreamError &) {
    ShowMessage("Cannot open the game file.");
    return false;
  }
  return LoadGameStream(stream, game);
}

bool LoadGameStream(CStream &stream, CGameData &game) {
  game.Clear();
  ImageBudgetScope pictures;
  // A file that ends inside a section fails like a section that fails on its own: silently.
  try {
    return ReadHeader(stream, game) && ReadSections(stream, game);
  } catch (const StreamError &) {
    return false;
  } catch (const std::bad_alloc &) {
    return false;
  }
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
  if (Platform &platform = CurrentPlatform(); platform.LoadingWindow) platform.LoadingWindow->Hide();
  if (!InitializeDisplay(game)) {
    ShowMessage("Failed to initialize DirectX.");
    return false;
  }
  game.Backgrounds.ReleaseAllImages();
  game.Sprites.ReleaseAllImages();
  return true;
}
