#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files_System.h"
#include "platform/Platform.h"
#include "platform/Process_System.h"
#include "platform/Store_Sqlite.h"
#include "platform/headless/Headless_Answers.h"
#include "platform/headless/Headless_Clock.h"
#include "platform/headless/Headless_Input.h"
#include "platform/headless/Headless_Sound.h"

// Dialogs without a screen: every dialog shown becomes one line "KIND: TEXT" (carriage
// returns, line feeds and backslashes escaped) passed to the sink and kept in `Log`.
class HeadlessDialogs : public IDialogs {
 public:
  std::vector<std::string> Log;
  std::function<void(const std::string &line)> Sink;
  void ShowMessage(const std::string &text) override;
  ErrorChoice ShowError(const std::string &text, bool canIgnore) override;

  // Scripted answers: each dialog takes the next one; with none left it takes its default
  // (message OK, question Yes, error report Abort).
  DialogAnswerQueue Answers;
  // Called once, when an answer does not fit the dialog taking it; the run should stop
  // (Answers.Misfit() says why).
  std::function<void()> OnMisfit;

  bool ShowQuestion(const std::string &text) override;
  // Logs the page's plain text (see RichTextPlainText) and closes it at once; it takes no
  // answer.
  void ShowGameInformation(const CGameInformation &information) override;

  // The interaction dialogs print their lines and take their answers: "input: PROMPT"
  // (text, cancel), "color: N" (color, cancel), "file: open FILTER" or "file: save FILTER"
  // (file, cancel), "menu: ITEMS" (menu N for an N below the number of choosable items,
  // cancel), "highscore: SCORE" (name, taken only when the score entered the table).
  std::optional<std::string> AskText(const std::string &prompt,
                                     const std::string &initial) override;
  std::optional<int32_t> AskColor(int32_t initial) override;
  std::optional<std::string> AskFileName(bool save, const std::string &filter,
                                         const std::string &initialName) override;
  int ShowMenu(const std::string &items) override;
  std::string ShowHighscores(const ScoreTableView &table) override;
  // "splash: image FILE", "splash: video FILE" or "splash: text FILE"; it closes at once,
  // and its delay passes on the clock.
  void ShowSplash(const SplashRequest &request) override;
  HeadlessClock *Clock = nullptr;

 protected:
  void Record(const std::string &kind, const std::string &text);
  // The next answer if it is one of `fitting`, else nothing (use the default).
  std::optional<DialogAnswer> TakeAnswer(std::initializer_list<DialogAnswerKind> fitting,
                                         const char *dialog);
  // A taken answer whose value does not fit after all: the run's misfit.
  void RefuseAnswer(const DialogAnswer &answer, const std::string &why);
};

// A process that starts nothing: each program or document it is asked for becomes one line
// "program: COMMAND LINE" or "open: FILE ARGUMENTS" (escaped as the dialogs' lines), passed
// to the sink and kept in `Log`, and counts as started.
class HeadlessProcess : public SystemProcess {
 public:
  std::vector<std::string> Log;
  std::function<void(const std::string &line)> Sink;
  bool StartProgram(const std::string &commandLine, bool wait,
                    const std::function<void()> &whileWaiting) override;
  bool OpenDocument(const std::string &file, const std::string &arguments) override;

 private:
  void Record(const std::string &line);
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

// A message point delivers the scripted input that is due.
class HeadlessMessagePump : public IMessagePump {
 public:
  HeadlessInput *Input = nullptr;

  void ProcessMessages() override {
    if (Input) Input->DeliverDue();
  }
  void ProcessMessagesAwaitingInput() override {
    if (Input) Input->DeliverAwaited();
  }
};

// A complete headless platform that installs itself for its lifetime. Its store is the
// SQLite file `storeFile`, or one in memory when the name is empty.
class HeadlessPlatform {
 public:
  explicit HeadlessPlatform(const std::string &storeFile = "");
  ~HeadlessPlatform();
  HeadlessPlatform(const HeadlessPlatform &) = delete;
  HeadlessPlatform &operator=(const HeadlessPlatform &) = delete;

  HeadlessDialogs Dialogs;
  HeadlessLoadingWindow LoadingWindow;
  HeadlessMessagePump MessagePump;

  HeadlessClock Clock;
  HeadlessInput Input;
  HeadlessJoystick Joystick;
  HeadlessWindow Window;
  HeadlessSound Sound;
  HeadlessProcess Process;
  SystemFiles Files;
  std::unique_ptr<SqliteStore> Store;

 private:
  Platform previous_;
};

// "\r", "\n" and "\\" for carriage return, line feed and backslash.
std::string EscapeDialogText(const std::string &text);
