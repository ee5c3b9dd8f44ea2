#include "platform/headless/Headless_Platform.h"

std::string EscapeDialogText(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

void HeadlessDialogs::Record(const std::string &kind, const std::string &text) {
  std::string line = kind + ": " + EscapeDialogText(text);
  Log.push_back(line);
  if (Sink) Sink(line);
}

void HeadlessDialogs::ShowMessage(const std::string &text) { Record("message", text); }

ErrorChoice HeadlessDialogs::ShowError(const std::string &text, bool canIgnore) {
  Record("error", text);
  if (Answers.empty()) return ErrorChoice::Abort;
  std::string answer = Answers.front();
  Answers.pop_front();
  if (answer == "ignore" && canIgnore) return ErrorChoice::Ignore;
  if (answer != "abort") ++BadAnswers;
  return ErrorChoice::Abort;
}

HeadlessPlatform::HeadlessPlatform() : previous_(CurrentPlatform()) {
  Platform platform;
  platform.Dialogs = &Dialogs;
  platform.LoadingWindow = &LoadingWindow;
  platform.MessagePump = &MessagePump;
  SetCurrentPlatform(platform);
}

HeadlessPlatform::~HeadlessPlatform() { SetCurrentPlatform(previous_); }
