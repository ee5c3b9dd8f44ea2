/*
 * Turns dialog-answer lines into DialogAnswer values and back, and feeds the parsed answers to
 * dialogs in order. Both directions read one word table, which also decides what may follow each
 * word. DialogAnswerQueue then steps through the list with a cursor: each taken answer is used up,
 * and the first one that does not fit stops the queue until SetAnswers loads a new script.
 */
#include "platform/headless/Headless_Answers.h"

#include <climits>

namespace {

enum class Argument { None, String, Path, Color, Menu };

struct AnswerSyntax {
  const char *Name;
  DialogAnswerKind Kind;
  Argument Takes;
};

// Each kind needs one row here: without it no line can name the kind, DialogAnswerLine gives an
// empty string and AnswerName gives "?".
constexpr AnswerSyntax AnswerWords[] = {
    {"ok", DialogAnswerKind::Ok, Argument::None},
    {"yes", DialogAnswerKind::Yes, Argument::None},
    {"no", DialogAnswerKind::No, Argument::None},
    {"abort", DialogAnswerKind::Abort, Argument::None},
    {"ignore", DialogAnswerKind::Ignore, Argument::None},
    {"cancel", DialogAnswerKind::Cancel, Argument::None},
    {"text", DialogAnswerKind::Text, Argument::String},
    {"color", DialogAnswerKind::Color, Argument::Color},
    {"file", DialogAnswerKind::File, Argument::Path},
    {"menu", DialogAnswerKind::Menu, Argument::Menu},
    {"name", DialogAnswerKind::Name, Argument::String},
};

const char *AnswerName(DialogAnswerKind kind) {
  for (const AnswerSyntax &syntax : AnswerWords)
    if (syntax.Kind == kind) return syntax.Name;
  return "?";
}

}  // namespace

bool ParseDialogAnswerLine(const std::string &line, DialogAnswer &answer, std::string &message) {
  // The line must hold a word: on a blank line start would be npos and substr would throw
  // std::out_of_range.
  size_t start = line.find_first_not_of(" \t");
  size_t end = line.find_first_of(" \t", start);
  std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // The rest after exactly one separator, so that a text may start or end with spaces.
  std::string rest = end == std::string::npos ? "" : line.substr(end + 1);
  const AnswerSyntax *syntax = nullptr;
  for (const AnswerSyntax &candidate : AnswerWords)
    if (word == candidate.Name) syntax = &candidate;
  if (!syntax) {
    message = "unknown answer '" + word + "'";
    return false;
  }
  answer.Kind = syntax->Kind;
  std::vector<std::string> words = SplitScriptWords(rest);
  int64_t number = 0;
  switch (syntax->Takes) {
    case Argument::None:
      if (words.empty()) return true;
      message = std::string("'") + syntax->Name + "' takes nothing after it";
      return false;
    case Argument::String:
      // A string is taken from the unsplit rest, so "text a  b" keeps both inner spaces.
      answer.Text = rest;
      return true;
    case Argument::Path:
      answer.Text = rest;
      if (!rest.empty()) return true;
      message = "expected file PATH";
      return false;
    case Argument::Color:
      if (words.size() == 1 && ParseScriptInteger(words[0], 0, 16777215, number)) break;
      message = "expected color N with N a whole number from 0 to 16777215";
      return false;
    case Argument::Menu:
      // INT_MAX only keeps the number within an int. Whether the menu has that many choices is
      // known when it is shown, so HeadlessDialogs::ShowMenu checks that.
      if (words.size() == 1 && ParseScriptInteger(words[0], 0, INT_MAX, number)) break;
      message = "expected menu N with N a whole number from 0";
      return false;
  }
  // Only color and menu break out of the switch to get here, and both bounds fit an int, so the
  // cast loses nothing.
  answer.Number = int(number);
  return true;
}

std::string DialogAnswerLine(const DialogAnswer &answer) {
  for (const AnswerSyntax &syntax : AnswerWords) {
    if (syntax.Kind != answer.Kind) continue;
    switch (syntax.Takes) {
      case Argument::None:
        return syntax.Name;
      case Argument::String:
      case Argument::Path:
        return std::string(syntax.Name) + " " + answer.Text;
      case Argument::Color:
      case Argument::Menu:
        return std::string(syntax.Name) + " " + std::to_string(answer.Number);
    }
  }
  return "";
}

bool ParseDialogAnswers(const std::string &text, std::vector<DialogAnswer> &answers,
                        ScriptError &error) {
  return ParseScriptLines(text, answers, error, ParseDialogAnswerLine);
}

void DialogAnswerQueue::SetAnswers(std::vector<DialogAnswer> answers) {
  answers_ = std::move(answers);
  next_ = 0;
  misfit_.reset();
}

std::optional<DialogAnswer> DialogAnswerQueue::Take(std::initializer_list<DialogAnswerKind> fitting,
                                                    const char *dialog) {
  if (misfit_ || next_ >= answers_.size()) return std::nullopt;
  // The cursor moves before the kind is checked, so an answer that does not fit is used up too.
  const DialogAnswer &answer = answers_[next_++];
  for (DialogAnswerKind kind : fitting)
    if (answer.Kind == kind) return answer;
  misfit_ = ScriptError{
      answer.Line, std::string("answer '") + AnswerName(answer.Kind) + "' does not fit " + dialog};
  return std::nullopt;
}

void DialogAnswerQueue::Refuse(const DialogAnswer &answer, const std::string &why) {
  // The first misfit stays, so the error points at the line where script and game first parted.
  if (!misfit_) misfit_ = ScriptError{answer.Line, why};
}
