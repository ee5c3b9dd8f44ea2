/*
 * Provides dialogs, program starts and a complete platform that need no screen or user. Each
 * dialog first records a line of what it would show, then, if it expects a reply, takes the next
 * scripted answer and falls back to a default when there is none. HeadlessPlatform connects the
 * parts to each other and installs them as the current platform for as long as it lives.
 */
#include "platform/headless/Headless_Platform.h"

#include "Help_Main.h"
#include "Help_Rtf.h"
#include "platform/Support_Menu.h"

// Keeps every record on one line. The backslash is escaped as well, so that a line break, written
// as \n, differs from a backslash followed by an n, written as \\n.
std::string EscapeDialogText(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void HeadlessDialogs::Record(const std::string &kind, const std::string &text) {
  std::string line = kind + ": " + EscapeDialogText(text);
  Log.push_back(line);
  if (Sink) Sink(line);
}

void HeadlessProcess::Record(const std::string &line) {
  Log.push_back(line);
  if (Sink) Sink(line);
}
bool HeadlessProcess::StartProgram(const std::string &commandLine, bool,
                                   const std::function<void()> &) {
  // Nothing is started: the request is logged and reported as a success, and the callback is not
  // called.
  Record("program: " + EscapeDialogText(commandLine));
  return true;
}
bool HeadlessProcess::OpenDocument(const std::string &file, const std::string &arguments) {
  Record("open: " + EscapeDialogText(arguments.empty() ? file : file + " " + arguments));
  return true;
}

void HeadlessDialogs::ShowMessage(const std::string &text) {
  Record("message", text);
  // The answer itself is of no use here, but taking it uses up an "ok" line and reveals a script
  // that expected another dialog.
  TakeAnswer({DialogAnswerKind::Ok}, "a message box");
}

std::optional<DialogAnswer> HeadlessDialogs::TakeAnswer(
    std::initializer_list<DialogAnswerKind> fitting, const char *dialog) {
  // The state before and after is compared so that OnMisfit runs only when a misfit first appears,
  // not for each later dialog that finds the queue stopped.
  bool misfitBefore = Answers.Misfit().has_value();
  std::optional<DialogAnswer> answer = Answers.Take(fitting, dialog);
  if (!misfitBefore && Answers.Misfit() && OnMisfit) OnMisfit();
  return answer;
}

void HeadlessDialogs::RefuseAnswer(const DialogAnswer &answer, const std::string &why) {
  bool misfitBefore = Answers.Misfit().has_value();
  Answers.Refuse(answer, why);
  if (!misfitBefore && OnMisfit) OnMisfit();
}

bool HeadlessDialogs::ShowQuestion(const std::string &text) {
  Record("question", text);
  std::optional<DialogAnswer> answer =
      TakeAnswer({DialogAnswerKind::Yes, DialogAnswerKind::No}, "a question");
  // Without an answer the question counts as answered with yes.
  return !answer || answer->Kind == DialogAnswerKind::Yes;
}

ErrorChoice HeadlessDialogs::ShowError(const std::string &text, bool canIgnore) {
  Record("error", text);
  std::optional<DialogAnswer> answer =
      canIgnore ? TakeAnswer({DialogAnswerKind::Abort, DialogAnswerKind::Ignore}, "an error report")
                : TakeAnswer({DialogAnswerKind::Abort}, "an error report");
  return answer && answer->Kind == DialogAnswerKind::Ignore ? ErrorChoice::Ignore
                                                            : ErrorChoice::Abort;
}

void HeadlessDialogs::ShowGameInformation(const CGameInformation &information) {
  Record("info", RichTextPlainText(information.Text));
}

std::optional<std::string> HeadlessDialogs::AskText(const std::string &prompt,
                                                    const std::string &) {
  Record("input", prompt);
  std::optional<DialogAnswer> answer =
      TakeAnswer({DialogAnswerKind::Text, DialogAnswerKind::Cancel}, "an input box");
  // A missing answer and "cancel" end alike, while an empty text is a real answer and is returned
  // as such.
  if (!answer || answer->Kind == DialogAnswerKind::Cancel) return std::nullopt;
  return answer->Text;
}

std::optional<int32_t> HeadlessDialogs::AskColor(int32_t initial) {
  Record("color", std::to_string(initial));
  std::optional<DialogAnswer> answer =
      TakeAnswer({DialogAnswerKind::Color, DialogAnswerKind::Cancel}, "a colour dialog");
  if (!answer || answer->Kind == DialogAnswerKind::Cancel) return std::nullopt;
  return answer->Number;
}

std::optional<std::string> HeadlessDialogs::AskFileName(bool save, const std::string &filter,
                                                        const std::string &) {
  Record("file", (save ? "save " : "open ") + filter);
  std::optional<DialogAnswer> answer =
      TakeAnswer({DialogAnswerKind::File, DialogAnswerKind::Cancel}, "a file dialog");
  if (!answer || answer->Kind == DialogAnswerKind::Cancel) return std::nullopt;
  return answer->Text;
}

int HeadlessDialogs::ShowMenu(const std::string &items) {
  Record("menu", items);
  int choices = 0;
  // Items with a negative Number are not choices and do not raise the count.
  for (const MenuItem &item : SplitMenuItems(items))
    if (item.Number >= 0) ++choices;
  std::optional<DialogAnswer> answer =
      TakeAnswer({DialogAnswerKind::Menu, DialogAnswerKind::Cancel}, "a menu");
  if (!answer || answer->Kind == DialogAnswerKind::Cancel) return -1;
  // Choices count from 0: a menu of 3 accepts 0 to 2, and "menu 3" is refused. Only here is the
  // count known, so the answer has already been taken and must be turned into the misfit
  // afterwards.
  if (answer->Number >= choices) {
    RefuseAnswer(*answer, "answer 'menu " + std::to_string(answer->Number) +
                              "' does not fit a menu of " + std::to_string(choices) + " choices");
    return -1;
  }
  return answer->Number;
}

std::string HeadlessDialogs::ShowHighscores(const ScoreTableView &table) {
  Record("highscore", std::to_string(table.Score));
  // Without a new place no name is asked for, so no answer is used and the next one stays for the
  // next dialog.
  if (table.NewPlace < 0) return "";
  std::optional<DialogAnswer> answer = TakeAnswer({DialogAnswerKind::Name}, "a high-score table");
  return answer ? answer->Text : "";
}

void HeadlessDialogs::ShowSplash(const SplashRequest &request) {
  const char *kind = request.What == SplashRequest::Kind::Image   ? "image "
                     : request.What == SplashRequest::Kind::Video ? "video "
                                                                  : "text ";
  Record("splash", kind + request.File);
  // It closes at once, as if its delay had run out; it never sleeps, even in real time.
  if (Clock && request.What != SplashRequest::Kind::Video) Clock->Advance(request.DelayMs);
}

// The platform in force is saved in previous_ before the body installs this one, so the destructor
// can put it back.
HeadlessPlatform::HeadlessPlatform(const std::string &storeFile)
    : Store(storeFile.empty() ? SqliteStore::InMemory() : std::make_unique<SqliteStore>(storeFile)),
      previous_(CurrentPlatform()) {
  MessagePump.Input = &Input;
  Dialogs.Clock = &Clock;
  Input.Joystick = &Joystick;
  Input.Window = &Window;
  Input.Clock = &Clock;
  Sound.Clock = &Clock;
  // The installed platform holds plain pointers to this object's members, and the members point at
  // each other, so the object must stay where it was built while it is in use.
  Platform platform;
  platform.Dialogs = &Dialogs;
  platform.LoadingWindow = &LoadingWindow;
  platform.MessagePump = &MessagePump;
  platform.Window = &Window;
  platform.Clock = &Clock;
  platform.Input = &Input;
  platform.Joystick = &Joystick;
  platform.Store = Store.get();
  platform.Sound = &Sound;
  platform.Process = &Process;
  platform.Files = &Files;
  SetCurrentPlatform(platform);
}

HeadlessPlatform::~HeadlessPlatform() {
  // Runs before the members are destroyed, so the current platform does not point at dead parts.
  // Nested instances must end in reverse order, or an older one is put back too late.
  SetCurrentPlatform(previous_);
}
