#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/Headless_Script.h"

enum class DialogAnswerKind { Ok, Yes, No, Abort, Ignore, Cancel, Text, Color, File, Menu, Name };

// One line of a dialog-answer script.
struct DialogAnswer {
  DialogAnswerKind Kind = DialogAnswerKind::Ok;
  std::string Text;  // text, file, name
  int Number = 0;    // color, menu
  int Line = 0;
};

// Reads a dialog-answer script: one answer a line, ok, yes, no, abort, ignore, cancel,
// text STRING, color N (0 to 16777215), file PATH, menu N (0 or more), name STRING. A
// STRING or PATH is the rest of the line after the word and one space, kept as it is; a
// STRING may be empty, a PATH may not.
bool ParseDialogAnswers(const std::string &text, std::vector<DialogAnswer> &answers,
                        ScriptError &error);
// One such line, and an answer as such a line.
bool ParseDialogAnswerLine(const std::string &line, DialogAnswer &answer, std::string &message);
std::string DialogAnswerLine(const DialogAnswer &answer);

// The answers, taken in order by the dialogs shown.
class DialogAnswerQueue {
 public:
  void SetAnswers(std::vector<DialogAnswer> answers);

  // The next answer when it is one of `fitting`; nothing when none is left, and the dialog
  // uses its default. An answer that does not fit `dialog` (named as "a message box") is
  // used up and kept as the misfit; from then on every dialog gets its default.
  std::optional<DialogAnswer> Take(std::initializer_list<DialogAnswerKind> fitting,
                                   const char *dialog);
  // Makes a taken answer the misfit after all (its kind fitted, its value did not).
  void Refuse(const DialogAnswer &answer, const std::string &why);
  const std::optional<ScriptError> &Misfit() const { return misfit_; }

 private:
  std::vector<DialogAnswer> answers_;
  size_t next_ = 0;
  std::optional<ScriptError> misfit_;
};
