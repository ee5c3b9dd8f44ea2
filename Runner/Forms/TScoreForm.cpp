/*
 * Shows ten ranked rows and, if one of them is new, takes the player's name for it. The
 * constructor fills the labels from the table once; after that, key presses edit name_ and
 * ShowTypedName redraws the new row from it. Escape and Enter close the window alike, and the
 * typed name stays in name_ either way.
 */
#include "Forms/TScoreForm.h"

#include <QKeyEvent>
#include <QPainter>

#include "Forms/Form_Screen.h"
#include "Support_Text.h"
#include "resources/Support_Color.h"
#include "resources/Support_Image.h"

namespace {

constexpr int ClientWidth = 360;
constexpr int ClientHeight = 400;
constexpr int FirstRowTop = 48;
constexpr int RowStep = 32;
constexpr int RowHeight = 25;

void SetTextColor(QLabel &label, const QColor &color) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, color);
  label.setPalette(palette);
}

}  // namespace

TScoreForm::TScoreForm(const ScoreTableView &table, QWidget *parent)
    : QDialog(parent), newPlace_(table.NewPlace) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::WindowStaysOnTopHint;
  if (!table.Border) flags |= Qt::FramelessWindowHint;
  setWindowFlags(flags);
  setWindowTitle("Top Ten Players");
  setFixedSize(ClientWidth, ClientHeight);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColorToQColor(table.BackColor));
  setPalette(palette);
  setAutoFillBackground(true);
  if (table.BackImage && table.BackImage->Width > 0 && table.BackImage->Height > 0)
    backImage_ = ImageToQImage(*table.BackImage);

  QFont font(BytesToQString(table.FontName));
  // Qt refuses point sizes of zero or less.
  font.setPointSize(table.FontSize > 0 ? table.FontSize : 10);
  font.setBold(true);
  QColor newColor = ColorToQColor(table.NewColor);
  QColor otherColor = ColorToQColor(table.OtherColor);
  for (int i = 0; i < 10; ++i) {
    // Ten rows fit above the hint: the last starts at 48 + 32 * 9 = 336 and ends at 361, while the
    // hint sits at 376.
    int top = FirstRowTop + RowStep * i;
    struct {
      QLabel &Label;
      int Left, Width;
      Qt::Alignment Align;
      QString Text;
    } cells[] = {
        {RankLabels[i], 8, 33, Qt::AlignRight, QString::number(i + 1) + "."},
        {NameLabels[i], 48, 209, Qt::AlignLeft, BytesToQString(table.Places[i].Name)},
        {ScoreLabels[i], 264, 73, Qt::AlignRight, QString::number(table.Places[i].Score)},
    };
    for (auto &cell : cells) {
      cell.Label.setParent(this);
      // Names are the players' own text, never markup.
      cell.Label.setTextFormat(Qt::PlainText);
      cell.Label.setAlignment(cell.Align | Qt::AlignVCenter);
      cell.Label.setFont(font);
      cell.Label.setGeometry(cell.Left, top, cell.Width, RowHeight);
      cell.Label.setText(cell.Text);
      // Places count from 1 and i from 0; a place outside 1 to 10 matches no row.
      SetTextColor(cell.Label, i + 1 == newPlace_ ? newColor : otherColor);
    }
  }
  HintLabel.setParent(this);
  HintLabel.setTextFormat(Qt::PlainText);
  HintLabel.setText("press <Escape> to close");
  SetTextColor(HintLabel, otherColor);
  HintLabel.move(112, 376);
  HintLabel.adjustSize();
  if (newPlace_ >= 1 && newPlace_ <= 10) ShowTypedName();
}

void TScoreForm::ShowTypedName() {
  // Needs newPlace_ within 1 to 10, which the callers check. The bar marks the typing position and
  // never enters name_.
  NameLabels[newPlace_ - 1].setText(BytesToQString(name_) + "|");
}

void TScoreForm::keyPressEvent(QKeyEvent *event) {
  int key = event->key();
  if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
    accept();
    return;
  }
  if (newPlace_ < 1 || newPlace_ > 10) return;
  if (key == Qt::Key_Backspace) {
    if (!name_.empty()) name_.pop_back();
    ShowTypedName();
    return;
  }
  bool typed = false;
  // Each kept character becomes one Latin-1 byte, so Backspace can drop a single byte: é (0xE9)
  // stays, while € (0x20AC) and control codes are skipped.
  for (QChar c : event->text())
    if (c.unicode() >= 32 && c.unicode() <= 0xFF && c.unicode() != 127) {
      name_ += char(c.unicode());
      typed = true;
    }
  if (typed) ShowTypedName();
}

void TScoreForm::paintEvent(QPaintEvent *event) {
  if (backImage_.isNull()) {
    QDialog::paintEvent(event);
    return;
  }
  QPainter painter(this);
  // The picture is stretched to the whole client area, whatever its own proportions.
  painter.drawImage(rect(), backImage_);
}

void TScoreForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  CentreOnScreen(*this);
}
