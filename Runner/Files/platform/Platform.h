#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Process.h"
#include "platform/Platform_Sound.h"
#include "platform/Platform_Store.h"
#include "platform/Platform_Window.h"

struct Bitmap24;
struct CGameInformation;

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
};

// The process-wide platform; set once at start by the program (or a test).
Platform &CurrentPlatform();
void SetCurrentPlatform(const Platform &platform);

// Shows a plain message box through the current platform.
void ShowMessage(const std::string &text);

// Whether the game window is the active window.
bool GameWindowActive();

// The process's temporary folder; empty without a process or when none could be made.
std::string TemporaryFolder();
