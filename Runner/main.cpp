#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Forms/TDebugForm.h"
#include "Forms/TRunnerForm.h"
#include "Game_Data.h"
#include "Runner_Load.h"
#include "Runner_Register.h"
#include "Support_Png.h"
#include "graphics/Graphics_Main.h"
#include "platform/Files_System.h"
#include "platform/Input_Gamepad.h"
#include "platform/Platform_Record.h"
#include "platform/Player_Preferences.h"
#include "platform/Process_System.h"
#include "platform/Store_Sqlite.h"
#include "platform/headless/Headless_Sound.h"
#include "platform/media/Media_Decode.h"
#include "platform/qt/OpenAL_Sound.h"
#include "platform/qt/Qt_Clock.h"
#include "platform/qt/Qt_Colormap.h"
#include "platform/qt/Qt_Input.h"
#include "platform/qt/Qt_Platform.h"
#include "platform/qt/Sdl_Gamepad.h"
#include "platform/qt/Sdl_Joystick.h"
#include "runtime/Run_Main.h"

namespace {

// The open dialog offered when no game was named and none lies beside the program.
std::optional<std::string> AskForGameFile() {
  QFileDialog dialog(nullptr, "Loading a game");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter("Game files (*.vnt)");
  dialog.setDefaultSuffix("vnt");
  dialog.setOption(QFileDialog::ReadOnly, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

// Qt ends the process from inside when it finds no display to open windows on, after
// warnings that say why. The player says it in one line, the first cause, and ends as a game
// that cannot be played does; warnings of a start that works are printed as they came.
QStringList startWarnings;

void NoDisplay(QtMsgType type, const QMessageLogContext &, const QString &message) {
  if (type != QtFatalMsg) {
    startWarnings << message.trimmed();
    return;
  }
  QString cause = startWarnings.isEmpty() ? message.section('\n', 0, 0) : startWarnings.first();
  std::fprintf(stderr, "vantor: cannot open a window: %s\n", qPrintable(cause));
  std::_Exit(1);
}

// Ctrl+Plus and Ctrl+Minus step the window's zoom and keep it for the game; Ctrl+0 forgets
// the game's own, so the zoom for every game, or the largest that fits, holds again.
void ZoomKey(QtGameWindow &window, IStore &store, int32_t gameId, int step) {
  int32_t zoom = step == 0 ? 0 : SteppedWindowZoom(step);
  KeepZoomPreference(store, zoom, std::to_string(gameId));
  PlayerPreferences preferences = ReadPlayerPreferences(store, gameId);
  // A store that cannot keep it still gives the zoom for this run.
  if (zoom != 0) preferences.Zoom = zoom;
  window.TakePreferences(preferences);
  ApplyPlayerView();
}

// The player's speakers, opened when the game first uses a sound (its sounds are prepared
// with the game, so a game with sounds opens them before its first frame): opening the
// system's output takes a good part of a start, which a game without sound never needs.
// Without a device the game plays silent, yet still learns how long its sounds play.
class SpeakersWhenUsed : public ISoundDevice {
 public:
  explicit SpeakersWhenUsed(HeadlessSound &silence) : silence_(silence) {}

  void Play(int32_t index, const CSound &sound, bool loop) override {
    Device().Play(index, sound, loop);
  }
  void Stop(int32_t index, const CSound &sound) override { Device().Stop(index, sound); }
  bool IsPlaying(int32_t index, const CSound &sound) override {
    return Device().IsPlaying(index, sound);
  }
  void SetVolume(int32_t index, const CSound &sound, double value) override {
    Device().SetVolume(index, sound, value);
  }
  void SetPan(int32_t index, const CSound &sound, double value) override {
    Device().SetPan(index, sound, value);
  }
  void SetFrequency(int32_t index, const CSound &sound, double value) override {
    Device().SetFrequency(index, sound, value);
  }
  void Discard(int32_t index) override { Device().Discard(index); }
  void Restore(int32_t index, const CSound &sound) override { Device().Restore(index, sound); }
  void ReleaseIdle(int32_t index, const CSound &sound) override {
    Device().ReleaseIdle(index, sound);
  }

 private:
  ISoundDevice &Device() {
    if (device_) return *device_;
    speakers_ = OpenALSound::OpenDefault();
    if (!speakers_) std::fprintf(stderr, "vantor: no sound device; the game plays without sound\n");
    device_ = speakers_ ? static_cast<ISoundDevice *>(speakers_.get()) : &silence_;
    return *device_;
  }

  HeadlessSound &silence_;
  std::unique_ptr<OpenALSound> speakers_;
  ISoundDevice *device_ = nullptr;
};

}  // namespace

int main(int argc, char **argv) {
  // The game's path is all arguments as given; Qt must not take any of them as its own.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int qtArgc = 1;
  QtMessageHandler previousHandler = qInstallMessageHandler(NoDisplay);
  QApplication app(qtArgc, argv);
  qInstallMessageHandler(previousHandler);
  for (const QString &warning : startWarnings) std::fprintf(stderr, "%s\n", qPrintable(warning));
  QApplication::setApplicationDisplayName("Vantor");
  QtScreenColormap screenColormap;
  app.installEventFilter(&screenColormap);
  RegisterBuiltIns();

  TRunnerForm runnerForm;
  // A window of the game's own, which the window manager keeps above it, in full screen too.
  // Only a game in debug mode shows it, so it is made for such a game alone.
  std::unique_ptr<TDebugForm> debugForm;
  QtDialogs dialogs;
  dialogs.Owner = &runnerForm;
  QtMessagePump pump;
  QtClock clock;
  QtInput input;
  SdlJoystick joystick;
  SdlGamepad gamepad;
  SystemProcess process;
  QtGameWindow gameWindow(&runnerForm);
  SystemFiles files;
  std::string storePath = files.StoreLocation();
  std::unique_ptr<SqliteStore> store =
      storePath.empty() ? SqliteStore::InMemory() : std::make_unique<SqliteStore>(storePath);
  // A damaged store must not keep a game from starting: it is moved aside for a new one,
  // in which secure mode is switched on, for the damaged one may have held it on.
  std::string storeDamage = store->CheckReplacingDamage();
  if (!storeDamage.empty()) std::fprintf(stderr, "vantor: %s\n", storeDamage.c_str());
  if (std::string unwritable = store->CheckWritable(); !unwritable.empty())
    std::fprintf(stderr, "vantor: %s\n", unwritable.c_str());
  // A pad plays the keys the player chose for it, at every message point.
  input.UseGamepad(&gamepad, ReadGamepadMapping(*store));
  pump.Input = &input;
  HeadlessSound silence;
  silence.Clock = &clock;
  silence.MediaLength = MeasureMediaFile;
  SpeakersWhenUsed speakers(silence);
  Platform platform;
  platform.Dialogs = &dialogs;
  platform.LoadingWindow = &runnerForm;
  platform.MessagePump = &pump;
  platform.Window = &gameWindow;
  platform.Clock = &clock;
  platform.Input = &input;
  platform.Joystick = &joystick;
  platform.Store = store.get();
  platform.Process = &process;
  platform.Files = &files;
  platform.Sound = &speakers;
  // Options that must not touch the command line come through the environment; their
  // files are named from the folder the player was started in, whichever it plays in.
  auto fileFromEnvironment = [](const char *name) {
    const char *value = std::getenv(name);
    std::error_code error;
    return value && *value ? std::filesystem::absolute(value, error).string() : std::string();
  };
  const std::string recordFile = fileFromEnvironment("VANTOR_RECORD");
  const std::string lastFrameFile = fileFromEnvironment("VANTOR_LAST_FRAME");
  PlatformRecorder recorder(platform);
  recorder.KeepLastFrame = !lastFrameFile.empty();
  SetCurrentPlatform(recorder.Seams());
  SetPassObserver([&recorder](int64_t nextStep) { recorder.PassBegins(nextStep); });
  // Once the game is over: the end of the recording, and the last frame the player saw.
  bool over = false;
  auto gameOver = [&] {
    if (over) return;
    over = true;
    recorder.GameEnded(RunState().StepCount);
    if (!recorder.KeepLastFrame || recorder.LastFrame().isNull()) return;
    std::string error;
    if (!WriteFramePngFile(recorder.LastFrame(), lastFrameFile, error))
      std::fprintf(stderr, "vantor: %s\n", error.c_str());
  };
  runnerForm.ZoomKey = [&gameWindow, &store](int step) {
    ZoomKey(gameWindow, *store, TheGame().GameId, step);
  };

  // A game that could not be loaded or prepared ends the program with status 1.
  int exitStatus = 0;
  QObject::connect(&runnerForm.StartTimer, &QTimer::timeout, [&] {
    runnerForm.StartTimer.stop();
    runnerForm.hide();
    pump.ProcessMessages();
    if (!storeDamage.empty()) ShowMessage(storeDamage);
    std::string programFolder =
        QFileInfo(QCoreApplication::applicationFilePath()).absolutePath().toStdString();
    std::optional<std::string> path = FindGameFile(arguments, programFolder);
    if (!path) path = AskForGameFile();
    if (path) EnterDesktopPlayFolder(*path);
    // The recording starts with the game file's loading, as `vnt play --replay` does.
    std::string recordError;
    if (!recordFile.empty() && !recorder.RecordInto(recordFile, recordError))
      std::fprintf(stderr, "vantor: %s\n", recordError.c_str());
    CGameData &game = TheGame();
    std::string reason;
    bool read = path && LoadGameFile(*path, game, &reason);
    if (path && !read) std::fprintf(stderr, "vantor: %s: %s\n", path->c_str(), reason.c_str());
    if (read) gameWindow.TakePreferences(ReadPlayerPreferences(*store, game.GameId));
    if (read && PrepareGame(game)) {
      // The display has laid the form out as the game window; it now takes the input
      // (the close button acts as Escape).
      runnerForm.ShowForGame(&input);
      if (game.DebugMode) {
        debugForm = std::make_unique<TDebugForm>(&runnerForm);
        debugForm->show();
        SetStepObserver([form = debugForm.get()] { form->Refresh(); });
      }
      Run();
      // A paused game stays on the screen: the debug window goes on with it.
      if (!GameRunning()) {
        runnerForm.hide();
        gameOver();
      }
    } else {
      exitStatus = 1;
    }
    if (game.DebugMode)
      runnerForm.EndTimer.start();
    else
      QApplication::exit(exitStatus);
  });
  QObject::connect(&runnerForm.EndTimer, &QTimer::timeout, [&] {
    // The debug window may still run the game (paused, stepping); end once it stopped.
    recorder.DeliverHeld();
    FunctionKeysWhilePaused();
    if (GameRunning()) return;
    gameOver();
    runnerForm.EndTimer.stop();
    runnerForm.hide();
    if (debugForm) debugForm->hide();
    QApplication::exit(exitStatus);
  });

  runnerForm.show();
  runnerForm.StartTimer.start();
  return app.exec();
}
