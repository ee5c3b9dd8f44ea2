#pragma once

#include <QString>

#include "platform/Platform.h"

class TRunnerForm;

// Modal message boxes over the game.
class QtDialogs : public IDialogs {
 public:
  void ShowMessage(const std::string &text) override;
  bool ShowQuestion(const std::string &text) override;
  ErrorChoice ShowError(const std::string &text, bool canIgnore) override;
  void ShowGameInformation(const CGameInformation &information) override;

  // Interaction dialogs: not yet shown; each takes its default.
  std::optional<std::string> AskText(const std::string &, const std::string &) override {
    return std::nullopt;
  }
  std::optional<int32_t> AskColor(int32_t) override { return std::nullopt; }
  std::optional<std::string> AskFileName(bool, const std::string &,
                                         const std::string &) override {
    return std::nullopt;
  }
  int ShowMenu(const std::string &) override { return -1; }
  std::string ShowHighscores(const ScoreTableView &) override { return ""; }
  void ShowSplash(const SplashRequest &) override {}
};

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

 private:
  TRunnerForm *window_;
};

class QtMessagePump : public IMessagePump {
 public:
  void ProcessMessages() override;
};

// Texts are byte strings with no character set; each byte shows as one Latin-1 character.
QString BytesToQString(const std::string &bytes);

// A dialog's text: Latin-1 as above, and a carriage return (with or without a line feed
// after it) starts a new line.
QString DialogTextToQString(const std::string &bytes);
