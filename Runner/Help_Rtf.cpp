#include "Help_Rtf.h"

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

const char *const DefaultFontFamily = "Arial";
constexpr int DefaultHalfPoints = 24;
// Deeper groups are read for their braces only, so that no input can exhaust memory.
constexpr size_t MaxGroupDepth = 256;
constexpr size_t MaxWordLength = 32;

enum class Destination { Text, FontTable, ColorTable, Skip };

// What a group saves and restores.
struct GroupState {
  Destination Target = Destination::Text;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strike = false;
  int Font = -1;  // a font table number; -1 is the document's default font
  int HalfPoints = DefaultHalfPoints;
  int Color = 0;      // a colour table index; an automatic or missing entry is black
  int Highlight = 0;  // 0 is none
  Qt::Alignment Align = Qt::AlignLeft;
  int UnicodeSkip = 1;  // characters that stand in for each \u character
};

void ResetCharacterFormat(GroupState &state) {
  state.Bold = state.Italic = state.Underline = state.Strike = false;
  state.Font = -1;
  state.HalfPoints = DefaultHalfPoints;
  state.Color = 0;
  state.Highlight = 0;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Groups whose content is never text of the page.
bool IsSkippedDestination(const std::string &word) {
  static const char *const skipped[] = {
      "stylesheet",        "info",       "pict",      "header",    "headerl",
      "headerr",           "headerf",    "footer",    "footerl",   "footerr",
      "footerf",           "footnote",   "object",    "fldinst",   "listtable",
      "listoverridetable", "rsidtbl",    "xmlnstbl",  "themedata", "colorschememapping",
      "latentstyles",      "datastore",  "generator", "filetbl",   "revtbl",
      "private",           "nonshppict", "bkmkstart", "bkmkend"};
  return std::find(std::begin(skipped), std::end(skipped), word) != std::end(skipped);
}

class RtfReader {
 public:
  RtfReader(const std::string &bytes, QTextCursor &cursor) : in_(bytes), cursor_(cursor) {}

  void Read() {
    while (pos_ < in_.size()) {
      char c = in_[pos_++];
      if (c == '{') {
        OpenGroup();
      } else if (c == '}') {
        if (!CloseGroup()) break;  // the document's own group has ended
      } else if (c == '\\') {
        Control();
      } else if (c != '\r' && c != '\n') {
        Character(uint8_t(c));
      }
    }
    Flush();
  }

 private:
  void OpenGroup() {
    Flush();
    skipCharacters_ = 0;
    if (overflow_ > 0 || stack_.size() >= MaxGroupDepth)
      ++overflow_;
    else
      stack_.push_back(state_);
  }

  bool CloseGroup() {
    Flush();
    skipCharacters_ = 0;
    if (overflow_ > 0) {
      --overflow_;
      return true;
    }
    if (stack_.empty()) return false;
    // A font entry may end with its group instead of a semicolon.
    if (state_.Target == Destination::FontTable) CommitFont();
    state_ = stack_.back();
    stack_.pop_back();
    return !stack_.empty();
  }

  void Control() {
    if (pos_ >= in_.size()) return;
    char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      Symbol(c);
      return;
    }
    std::string word;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) {
      if (word.size() < MaxWordLength) word += in_[pos_];
      ++pos_;
    }
    bool negative = false;
    if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    bool hasValue = false;
    int64_t value = 0;
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
      hasValue = true;
      value = std::min<int64_t>(value * 10 + (in_[pos_] - '0'), INT32_MAX);
      ++pos_;
    }
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    Word(word, hasValue, int(negative ? -value : value));
  }

  void Symbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}':
        Character(uint8_t(c));
        break;
      case '\'': {
        // A byte needs two hex digits; a broken escape shows nothing of itself.
        int byte = 0, digits = 0;
        while (digits < 2 && pos_ < in_.size() && HexValue(in_[pos_]) >= 0) {
          byte = byte * 16 + HexValue(in_[pos_++]);
          ++digits;
        }
        if (digits == 2) Character(uint8_t(byte));
        break;
      }
      case '*':
        if (overflow_ == 0) {
          Flush();
          state_.Target = Destination::Skip;
        }
        break;
      case '~':
        Character(0xA0);
        break;
      case '_':
        Character('-');
        break;
      case '\r':
      case '\n':
        Word("par", false, 0);
        break;
      default:  // optional hyphens and unknown symbols show nothing
        break;
    }
  }

  void Character(uint8_t byte) {
    if (overflow_ > 0) return;
    if (skipCharacters_ > 0) {
      --skipCharacters_;
      return;
    }
    AddText(QChar(byte));
  }

  void AddText(QChar c) {
    switch (state_.Target) {
      case Destination::Text:
        pending_ += c;
        break;
      case Destination::FontTable:
        if (c == u';')
          CommitFont();
        else
          fontName_ += c;
        break;
      case Destination::ColorTable:
        if (c == u';') CommitColor();
        break;
      case Destination::Skip:
        break;
    }
  }

  void Word(const std::string &word, bool hasValue, int value) {
    if (word == "bin") {
      // Binary data may hold any byte, braces too.
      pos_ += std::min<size_t>(size_t(std::max(value, 0)), in_.size() - pos_);
      return;
    }
    if (overflow_ > 0) return;
    if (skipCharacters_ > 0) {
      --skipCharacters_;
      return;
    }
    Flush();
    if (word == "fonttbl") {
      state_.Target = Destination::FontTable;
      return;
    }
    if (word == "colortbl") {
      state_.Target = Destination::ColorTable;
      colors_.clear();
      color_.reset();
      return;
    }
    if (IsSkippedDestination(word)) {
      state_.Target = Destination::Skip;
      return;
    }
    switch (state_.Target) {
      case Destination::Skip:
        return;
      case Destination::FontTable:
        if (word == "f" && hasValue) {
          fontNumber_ = value;
          fontName_.clear();
        } else if (word == "u") {
          Unicode(value);
        }
        return;
      case Destination::ColorTable:
        if (word == "red" || word == "green" || word == "blue") {
          if (!color_) color_ = QColor(0, 0, 0);
          int channel = std::clamp(value, 0, 255);
          if (word == "red") color_->setRed(channel);
          if (word == "green") color_->setGreen(channel);
          if (word == "blue") color_->setBlue(channel);
        }
        return;
      case Destination::Text:
        TextWord(word, hasValue, value);
        return;
    }
  }

  void TextWord(const std::string &word, bool hasValue, int value) {
    bool on = !hasValue || value != 0;
    if (word == "par") {
      ApplyAlignment();
      cursor_.insertBlock();
    } else if (word == "line") {
      pending_ += QChar::LineSeparator;
    } else if (word == "tab") {
      pending_ += u'\t';
    } else if (word == "u") {
      Unicode(value);
    } else if (word == "uc") {
      state_.UnicodeSkip = std::clamp(value, 0, 255);
    } else if (word == "b") {
      state_.Bold = on;
    } else if (word == "i") {
      state_.Italic = on;
    } else if (word == "ul") {
      state_.Underline = on;
    } else if (word == "ulnone") {
      state_.Underline = false;
    } else if (word == "strike") {
      state_.Strike = on;
    } else if (word == "plain") {
      ResetCharacterFormat(state_);
    } else if (word == "fs") {
      state_.HalfPoints = hasValue && value > 0 ? std::min(value, 2000) : DefaultHalfPoints;
    } else if (word == "f") {
      state_.Font = value;
    } else if (word == "deff") {
      defaultFont_ = value;
    } else if (word == "cf") {
      state_.Color = value;
    } else if (word == "highlight" || word == "cb") {
      state_.Highlight = value;
    } else if (word == "ql" || word == "pard") {
      state_.Align = Qt::AlignLeft;
    } else if (word == "qc") {
      state_.Align = Qt::AlignHCenter;
    } else if (word == "qr") {
      state_.Align = Qt::AlignRight;
    } else if (word == "qj") {
      state_.Align = Qt::AlignJustify;
    } else if (word == "emdash") {
      pending_ += QChar(0x2014);
    } else if (word == "endash") {
      pending_ += QChar(0x2013);
    } else if (word == "bullet") {
      pending_ += QChar(0x2022);
    } else if (word == "lquote") {
      pending_ += QChar(0x2018);
    } else if (word == "rquote") {
      pending_ += QChar(0x2019);
    } else if (word == "ldblquote") {
      pending_ += QChar(0x201C);
    } else if (word == "rdblquote") {
      pending_ += QChar(0x201D);
    }
  }

  // The value is a signed 16-bit code unit; the characters after it stand in for readers
  // that do not know \u and are skipped.
  void Unicode(int value) {
    AddText(QChar(char16_t(value & 0xFFFF)));
    skipCharacters_ = state_.UnicodeSkip;
  }

  void CommitFont() {
    if (fontNumber_ < 0) return;
    QString name = fontName_.trimmed();
    if (!name.isEmpty()) fonts_[fontNumber_] = name;  // the last definition counts
    fontNumber_ = -1;
    fontName_.clear();
  }

  void CommitColor() {
    colors_.push_back(color_);
    color_.reset();
  }

  QString FontFamily(int number) {
    if (number < 0) number = defaultFont_;
    auto found = fonts_.find(number);
    return ShownFamily(found != fonts_.end() ? found->second : QString(DefaultFontFamily));
  }

  // The family name the document is given for `name`. A document keeps a font for each
  // family name its text uses, and the font cache walks all of them whenever it grows: a
  // page switching among thousands of names took time growing with their square. Names
  // shown by the same installed family (most names are installed nowhere and all show
  // the fallback) are given as the first of them, so a page uses no more names than the
  // machine has families. Font names match without regard to case and blanks.
  QString ShownFamily(const QString &name) {
    QString key = name.toCaseFolded().remove(u' ');
    auto known = shownByName_.constFind(key);
    if (known != shownByName_.constEnd()) return *known;
    QString family = QFontInfo(QFont(name)).family();
    auto first = firstByFamily_.constFind(family);
    QString shown = first != firstByFamily_.constEnd() ? *first : (firstByFamily_[family] = name);
    return shownByName_[key] = shown;
  }

  std::optional<QColor> TableColor(int index) const {
    if (index < 0 || size_t(index) >= colors_.size()) return std::nullopt;
    return colors_[size_t(index)];
  }

  QTextCharFormat CharacterFormat() {
    QTextCharFormat format;
    format.setFontFamilies({FontFamily(state_.Font)});
    format.setFontPointSize(state_.HalfPoints / 2.0);
    format.setFontWeight(state_.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(state_.Italic);
    format.setFontUnderline(state_.Underline);
    format.setFontStrikeOut(state_.Strike);
    format.setForeground(TableColor(state_.Color).value_or(Qt::black));
    if (state_.Highlight != 0)
      if (std::optional<QColor> color = TableColor(state_.Highlight)) format.setBackground(*color);
    return format;
  }

  void ApplyAlignment() {
    QTextBlockFormat block;
    block.setAlignment(state_.Align);
    cursor_.mergeBlockFormat(block);
  }

  // Text is collected until the format may change, then inserted as one run.
  void Flush() {
    if (pending_.isEmpty()) return;
    ApplyAlignment();
    cursor_.insertText(pending_, CharacterFormat());
    pending_.clear();
  }

  const std::string &in_;
  size_t pos_ = 0;
  QTextCursor &cursor_;
  GroupState state_;
  std::vector<GroupState> stack_;
  int overflow_ = 0;  // groups opened beyond the depth limit and not yet closed
  int skipCharacters_ = 0;
  QString pending_;

  std::unordered_map<int, QString> fonts_;
  QHash<QString, QString> shownByName_;    // a folded name, and the name given for it
  QHash<QString, QString> firstByFamily_;  // an installed family, and the first name it shows
  int defaultFont_ = 0;
  int fontNumber_ = -1;
  QString fontName_;
  std::vector<std::optional<QColor>> colors_;  // an empty entry is the automatic colour
  std::optional<QColor> color_;
};

}  // namespace

bool IsRichText(const std::string &bytes) {
  return bytes.starts_with("{\\rtf");
}

void ReadRichText(const std::string &bytes, QTextDocument &document) {
  document.clear();
  document.setUndoRedoEnabled(false);
  QFont font(DefaultFontFamily);
  font.setPointSize(DefaultHalfPoints / 2);
  document.setDefaultFont(font);
  QTextCursor cursor(&document);
  // One edit: a laid-out document follows once at the end rather than after each run,
  // which made a page of many runs take time growing with their square.
  cursor.beginEditBlock();
  if (IsRichText(bytes)) {
    RtfReader(bytes, cursor).Read();
    cursor.endEditBlock();
    return;
  }
  QString text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
  text.replace("\r\n", "\n");
  text.replace(u'\r', u'\n');
  QTextCharFormat format;
  format.setForeground(Qt::black);
  cursor.insertText(text, format);
  cursor.endEditBlock();
}

std::string RichTextPlainText(const std::string &bytes) {
  QTextDocument document;
  ReadRichText(bytes, document);
  return document.toPlainText().toLatin1().toStdString();
}
