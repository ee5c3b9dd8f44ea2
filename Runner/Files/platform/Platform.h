#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Process.h"
#include "platform/Platform_Sound.h"
#include "platform/Platform_Store.h"
#include "platform/Platform_Window.h"

struct Bitmap24;
struct CGameInformation;

// What the high-score window shows: the ten places, best first, and the look the game chose.
struct ScoreTableView {
  struct Place {
    std::string Name;
    int32_t Score = 0;
  };
  Place Places[10];
  int NewPlace = -1;  // 1 to 10 when the shown score entered the table, else -1
  int32_t Score = 0;  // the score shown
  int32_t BackColor = 12632256;
  const Bitmap24 *BackImage = nullptr;  // stretched over the window when not null
  int32_t NewColor = 255;
  int32_t OtherColor = 0;
  std::string FontName = "Times New Roman";
  int32_t FontSize = 10;
  bool Border = true;
};

// A splash screen: a picture, a video or a text document shown until a key, a click, the
// delay (0: none) or, for a video, its end.
struct SplashRequest {
  enum class Kind { Image, Video, Text };
  Kind What = Kind::Image;
  std::string File;  // exists; the caller checked
  bool FullScreen = false;
  int DelayMs = 0;        // image and text
  bool Loop = false;      // video
  int32_t BackColor = 0;  // text
};

// The engine reaches the outside world only through these small interfaces. The player
// installs the Qt implementation; `vnt` and the tests install the headless one.

// The player's answer to an error report.
enum class ErrorChoice { Abort, Ignore };

// Modal dialogs. Every call blocks until the player answers.
class IDialogs {
 public:
  virtual ~IDialogs() = default;

  // A confirmation box with Yes and No buttons; true when Yes was chosen.
  virtual bool ShowQuestion(const std::string &text) = 0;

  // A plain message box with an OK button.
  virtual void ShowMessage(const std::string &text) = 0;
  // An error box with the error icon and the buttons Abort and Ignore, or Abort only when
  // `canIgnore` is false. Lines in `text` end with carriage returns.
  virtual ErrorChoice ShowError(const std::string &text, bool canIgnore) = 0;

  // The game-information page, until the player closes it.
  virtual void ShowGameInformation(const CGameInformation &information) = 0;

  // An input box with an empty title, `prompt` (lines end with carriage returns) and the
  // editable `initial` text; nothing when cancelled.
  virtual std::optional<std::string> AskText(const std::string &prompt,
                                             const std::string &initial) = 0;
  // A colour dialog preset to `initial` (0xBBGGRR); nothing when cancelled.
  virtual std::optional<int32_t> AskColor(int32_t initial) = 0;
  // A file-open or file-save dialog; `filter` is "description|pattern|..." pairs. Nothing
  // when cancelled.
  virtual std::optional<std::string> AskFileName(bool save, const std::string &filter,
                                                 const std::string &initialName) = 0;
  // A pop-up menu at the mouse built from `items` as the game wrote it ("a|-|b"); the
  // number of the chosen item counting choosable items from 0, or -1 when dismissed.
  virtual int ShowMenu(const std::string &items) = 0;
  // The high-score window, modal until Escape or Enter. With a new place the player types a
  // name, returned (possibly empty); without one the result is ignored.
  virtual std::string ShowHighscores(const ScoreTableView &table) = 0;
  // A splash screen, modal until it closes.
  virtual void ShowSplash(const SplashRequest &request) = 0;
};

// The small window shown while the game file is read.
class ILoadingWindow {
 public:
  virtual ~ILoadingWindow() = default;
  // `picture` is the game's own picture, or null for the built-in one.
  virtual void Show(const Bitmap24 *picture, bool showProgressBar, bool debugMode) = 0;
  // `percent` of the bar is filled; `text` is shown under it in debug mode only.
  virtual void SetProgress(int percent, const std::string &text) = 0;
  virtual void Hide() = 0;
};

// Processing of pending window messages (input, painting).
class IMessagePump {
 public:
  virtual ~IMessagePump() = default;
  virtual void ProcessMessages() = 0;
  // The same for a game that stops and waits for the player's next key (between the calls
  // it sleeps): a platform whose input is scripted lets its next input come now, and with
  // none left asks to close, so that such a wait always ends.
  virtual void ProcessMessagesAwaitingInput() { ProcessMessages(); }
};

// The one object through which the engine talks to the machine.
struct Platform {
  IDialogs *Dialogs = nullptr;
  ILoadingWindow *LoadingWindow = nullptr;
  IMessagePump *MessagePump = nullptr;
  IGameWindow *Window = nullptr;  // none counts as active

  // What the running game needs besides dialogs.
  IClock *Clock = nullptr;
  IInput *Input = nullptr;
  IJoystick *Joystick = nullptr;
  IStore *Store = nullptr;
  ISoundDevice *Sound = nullptr;
  IProcess *Process = nullptr;
  IFiles *Files = nullptr;  // none: the game finds no file and writes none

  // How many messages ShowMessage was asked for, so that a caller can tell whether what it
  // called has told the player already.
  size_t MessagesShown = 0;
};

// The process-wide platform; set once at start by the program (or a test).
Platform &CurrentPlatform();
void SetCurrentPlatform(const Platform &platform);

// Shows a plain message box through the current platform.
void ShowMessage(const std::string &text);

// The files of the current platform, which every file a game names goes through.
IFiles &GameFiles();

// Whether the game window is the active window.
bool GameWindowActive();

// The process's temporary folder; empty without a process or when none could be made.
std::string TemporaryFolder();
