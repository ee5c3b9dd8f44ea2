#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

// Dialogs without a screen: every dialog shown becomes one line "KIND: TEXT" (carriage
// returns, line feeds and backslashes escaped) passed to the sink and kept in `Log`.
class HeadlessDialogs : public IDialogs {
 public:
  std::vector<std::string> Log;
  std::function<void(const std::string &line)> Sink;
  // Answers taken in order by the dialogs that need one ("abort", "ignore"); with none
  // left, an error box is answered Abort. An answer that does not fit is counted in
  // `BadAnswers` and the default is used.
  std::deque<std::string> Answers;
  int BadAnswers = 0;

  void ShowMessage(const std::string &text) override;
  ErrorChoice ShowError(const std::string &text, bool canIgnore) override;

 protected:
  void Record(const std::string &kind, const std::string &text);
};

class HeadlessLoadingWindow : public ILoadingWindow {
 public:
  bool Visible = false;
  int Percent = 0;
  std::string Text;
  std::vector<std::string> Texts;  // every text announced, in order

  void Show(const Bitmap24 *, bool, bool) override { Visible = true; }
  void SetProgress(int percent, const std::string &text) override {
    Percent = percent;
    Text = text;
    Texts.push_back(text);
  }
  void Hide() override { Visible = false; }
};

class HeadlessMessagePump : public IMessagePump {
 public:
  void ProcessMessages() override {}
};

// A complete headless platform that installs itself for its lifetime.
class HeadlessPlatform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform();
  HeadlessPlatform(const HeadlessPlatform &) = delete;
  HeadlessPlatform &operator=(const HeadlessPlatform &) = delete;

  HeadlessDialogs Dialogs;
  HeadlessLoadingWindow LoadingWindow;
  HeadlessMessagePump MessagePump;

 private:
  Platform previous_;
};

// "\r", "\n" and "\\" for carriage return, line feed and backslash.
std::string EscapeDialogText(const std::string &text);
