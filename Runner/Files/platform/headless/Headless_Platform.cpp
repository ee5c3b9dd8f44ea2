#include "platform/headless/Headless_Platform.h"

#include "Help_Main.h"
#include "Help_Rtf.h"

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
  Record("program: " + EscapeDialogText(commandLine));
  return true;
}
bool HeadlessProcess::OpenDocument(const std::string &file, const std::string &arguments) {
  Record("open: " + EscapeDialogText(arguments.empty() ? file : file + " " + arguments));
  return true;
}

void HeadlessDialogs::ShowMessage(const std::string &text) {
  Record("message", text);
  TakeAnswer({DialogAnswerKind::Ok}, "a message box");
}

std::optional<DialogAnswer> HeadlessDialogs::TakeAnswer(
    std::initializer_list<DialogAnswerKind> fitting, const char *dialog) {
  bool misfitBefore = Answers.Misfit().has_value();
  std::optional<DialogAnswer> answer = Answers.Take(fitting, dialog);
  if (!misfitBefore && Answers.Misfit() && OnMisfit) OnMisfit();
  return answer;
}

bool HeadlessDialogs::ShowQuestion(const std::string &text) {
  Record("question", text);
  std::optional<DialogAnswer> answer =
      TakeAnswer({DialogAnswerKind::Yes, DialogAnswerKind::No}, "a question");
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

HeadlessPlatform::HeadlessPlatform(const std::string &storeFile)
    : Store(storeFile.empty() ? SqliteStore::InMemory() : std::make_unique<SqliteStore>(storeFile)),
      previous_(CurrentPlatform()) {
  MessagePump.Input = &Input;
  Input.Joystick = &Joystick;
  Input.Window = &Window;
  Sound.Clock = &Clock;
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
  SetCurrentPlatform(platform);
}

HeadlessPlatform::~HeadlessPlatform() {
  SetCurrentPlatform(previous_);
}
