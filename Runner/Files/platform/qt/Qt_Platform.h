#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "Support_Text.h"
#include "platform/Platform.h"
#include "platform/Player_Preferences.h"

class QWidget;
class QtInput;
class TRunnerForm;
class TSplashForm;

// Modal dialogs over the game.
class QtDialogs : public IDialogs {
 public:
  QtDialogs();
  ~QtDialogs() override;

  // The window the dialogs are modal over (the game window); none for free-standing ones.
  QWidget *Owner = nullptr;

  void ShowMessage(const std::string &text) override;
  bool ShowQuestion(const std::string &text) override;
  ErrorChoice ShowError(const std::string &text, bool canIgnore) override;
  void ShowGameInformation(const CGameInformation &information) override;

  std::optional<std::string> AskText(const std::string &prompt,
                                     const std::string &initial) override;
  std::optional<int32_t> AskColor(int32_t initial) override;
  std::optional<std::string> AskFileName(bool save, const std::string &filter,
                                         const std::string &initialName) override;
  int ShowMenu(const std::string &items) override;
  std::string ShowHighscores(const ScoreTableView &table) override;
  void ShowSplash(const SplashRequest &request) override;

 private:
  std::unique_ptr<TSplashForm> splash_;  // made when first needed, then reused
};

// A game's file filter, "description|patterns|..." with patterns separated by ';', as Qt's
// name filters "description (pattern pattern)". A description without patterns matches
// every file; an empty filter gives none.
QStringList FileDialogFilters(const std::string &filter);

// The game window as the running game sees it: the program's main form.
class QtGameWindow : public IGameWindow {
 public:
  explicit QtGameWindow(TRunnerForm *window) : window_(window) {}
  bool IsActive() override;
  void Layout(bool fullScreen, int width, int height) override;
  void SetStayOnTop(bool onTop) override;
  QSize ClientSize() override;
  void Present(const QImage &frame, const QRect &target) override;
  void SetCaption(const std::string &caption) override;
  void SetCursorVisible(bool visible) override;
  int32_t PreferredZoom() override { return preferences_.Zoom; }
  FullScreenFit PreferredFit() override { return preferences_.Fit; }
  ScreenRoom Room() override;

  // The player's preferences for the game it plays; the display lays the window out again
  // when told (ApplyPlayerView).
  void TakePreferences(const PlayerPreferences &preferences);

 private:
  TRunnerForm *window_;
  PlayerPreferences preferences_;
};

// A message point also reads the pad, whose keys then come in as the keyboard's do.
class QtMessagePump : public IMessagePump {
 public:
  QtInput *Input = nullptr;
  void ProcessMessages() override;
};

// A dialog's text: Latin-1 as above, and a carriage return (with or without a line feed
// after it) starts a new line.
QString DialogTextToQString(const std::string &bytes);
