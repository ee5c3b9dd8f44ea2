#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <cstdio>

#include "Forms/TDebugForm.h"
#include "Forms/TRunnerForm.h"
#include "Game_Data.h"
#include "Runner_Load.h"
#include "Runner_Register.h"
#include "platform/Process_System.h"
#include "platform/Store_Sqlite.h"
#include "platform/headless/Headless_Sound.h"
#include "platform/media/Media_Decode.h"
#include "platform/qt/OpenAL_Sound.h"
#include "platform/qt/Qt_Clock.h"
#include "platform/qt/Qt_Input.h"
#include "platform/qt/Qt_Platform.h"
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

}  // namespace

int main(int argc, char **argv) {
  // The game's path is all arguments as given; Qt must not take any of them as its own.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QApplication::setApplicationDisplayName("Vantor");
  RegisterBuiltIns();

  TRunnerForm runnerForm;
  TDebugForm debugForm;
  QtDialogs dialogs;
  dialogs.Owner = &runnerForm;
  QtMessagePump pump;
  QtClock clock;
  QtInput input;
  SdlJoystick joystick;
  SystemProcess process;
  QtGameWindow gameWindow(&runnerForm);
  std::string storePath = PlayerStorePath();
  std::unique_ptr<SqliteStore> store =
      storePath.empty() ? SqliteStore::InMemory() : std::make_unique<SqliteStore>(storePath);
  // A damaged store must not keep a game from starting: it is moved aside for a new one,
  // in which secure mode is switched on, for the damaged one may have held it on.
  std::string storeDamage = store->CheckReplacingDamage();
  if (!storeDamage.empty()) std::fprintf(stderr, "vantor: %s\n", storeDamage.c_str());
  // Without a sound device the game plays silent, yet still learns how long its sounds play.
  std::unique_ptr<OpenALSound> speakers = OpenALSound::OpenDefault();
  if (!speakers) std::fprintf(stderr, "vantor: no sound device; the game plays without sound\n");
  HeadlessSound silence;
  silence.Clock = &clock;
  silence.MediaLength = MeasureMediaFile;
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
  platform.Sound = speakers ? static_cast<ISoundDevice *>(speakers.get()) : &silence;
  SetCurrentPlatform(platform);

  // A game that could not be loaded or prepared ends the program with status 1.
  int exitStatus = 0;
  QObject::connect(&runnerForm.StartTimer, &QTimer::timeout, [&] {
    runnerForm.StartTimer.stop();
    runnerForm.hide();
    pump.ProcessMessages();
    if (!storeDamage.empty())
      ShowMessage(storeDamage);
    std::string programFolder =
        QFileInfo(QCoreApplication::applicationFilePath()).absolutePath().toStdString();
    std::optional<std::string> path = FindGameFile(arguments, programFolder);
    if (!path) path = AskForGameFile();
    CGameData &game = TheGame();
    if (path && LoadGameFile(*path, game) && PrepareGame(game)) {
      // The display has laid the form out as the game window; it now takes the input
      // (the close button acts as Escape).
      runnerForm.ShowForGame(&input);
      if (game.DebugMode) {
        debugForm.show();
        SetStepObserver([&debugForm] { debugForm.Refresh(); });
      }
      Run();
      // A paused game stays on the screen: the debug window goes on with it.
      if (!GameRunning()) runnerForm.hide();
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
    if (GameRunning()) return;
    runnerForm.EndTimer.stop();
    runnerForm.hide();
    debugForm.hide();
    QApplication::exit(exitStatus);
  });

  runnerForm.show();
  runnerForm.StartTimer.start();
  return app.exec();
}
