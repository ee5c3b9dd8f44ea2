/*
 * Builds high score tables and checks TScoreForm in two ways: constructed directly, to read its
 * layout and colours, and run through QtDialogs::ShowHighscores, to check typing. In the second
 * way a WhenShown handler has to be set up before the call, because it plays the player while the
 * form is open and its last key is what lets ShowHighscores return the typed name.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "Forms/TScoreForm.h"
#include "ModalDriver.h"
#include "platform/qt/Qt_Platform.h"

namespace {

void Type(QWidget &widget, int key, const QString &text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&widget, &press);
}

// Scores fall from 100 to 10 in steps of 10. The new place counts from 1 and gets an empty name
// with 95 points, so Table(3) changes Places[2]; -1 leaves the table without a new entry.
ScoreTableView Table(int newPlace) {
  ScoreTableView table;
  for (int i = 0; i < 10; ++i) table.Places[i] = {"<nobody>", 100 - 10 * i};
  table.NewPlace = newPlace;
  if (newPlace > 0) table.Places[newPlace - 1] = {"", 95};
  // Colours hold blue in the high byte and red in the low one: 0x203040 is expected as
  // QColor(0x40, 0x30, 0x20), and 0x0000FF is red.
  table.BackColor = 0x203040;
  table.NewColor = 0x0000FF;
  table.OtherColor = 0xFF0000;
  table.FontName = "Liberation Serif";
  table.FontSize = 12;
  return table;
}

TEST(ScoreForm, LaysOutTheTableAndColoursTheNewPlace) {
  ScoreTableView table = Table(3);
  TScoreForm form(table);
  EXPECT_EQ(form.windowTitle(), "Top Ten Players");
  EXPECT_EQ(form.size(), QSize(360, 400));
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0x40, 0x30, 0x20));
  for (int i = 0; i < 10; ++i) {
    // Rows are 32 pixels apart and 25 high, so the last one starts at 336 and ends above the hint
    // at 376.
    int top = 48 + 32 * i;
    EXPECT_EQ(form.RankLabels[i].geometry(), QRect(8, top, 33, 25));
    EXPECT_EQ(form.NameLabels[i].geometry(), QRect(48, top, 209, 25));
    EXPECT_EQ(form.ScoreLabels[i].geometry(), QRect(264, top, 73, 25));
    EXPECT_EQ(form.RankLabels[i].text(), QString::number(i + 1) + ".");
    EXPECT_TRUE(form.RankLabels[i].alignment().testFlag(Qt::AlignRight));
    EXPECT_TRUE(form.ScoreLabels[i].alignment().testFlag(Qt::AlignRight));
    QColor expected = i == 2 ? QColor(255, 0, 0) : QColor(0, 0, 255);
    for (QLabel *label : {&form.RankLabels[i], &form.NameLabels[i], &form.ScoreLabels[i]}) {
      EXPECT_EQ(label->palette().color(QPalette::WindowText), expected) << i;
      EXPECT_TRUE(label->font().bold());
      EXPECT_EQ(label->font().family(), "Liberation Serif");
      EXPECT_EQ(label->font().pointSize(), 12);
    }
  }
  EXPECT_EQ(form.NameLabels[0].text(), "<nobody>");
  // The empty name of the new place shows just the "|" that marks where typing goes.
  EXPECT_EQ(form.NameLabels[2].text(), "|");
  EXPECT_EQ(form.ScoreLabels[2].text(), "95");
  EXPECT_EQ(form.HintLabel.text(), "press <Escape> to close");
  EXPECT_EQ(form.HintLabel.pos(), QPoint(112, 376));
  EXPECT_EQ(form.HintLabel.palette().color(QPalette::WindowText), QColor(0, 0, 255));

  table.Border = false;
  EXPECT_TRUE(TScoreForm(table).windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST(ScoreForm, TypedNameIsEditedAndKeptWhenEscapeCloses) {
  QtDialogs dialogs;
  QStringList seen;
  WhenShown<TScoreForm> answer1([&](TScoreForm &form) {
    Type(form, Qt::Key_A, "A");
    Type(form, Qt::Key_L, "l");
    Type(form, Qt::Key_X, "x");
    seen << form.NameLabels[3].text();
    Type(form, Qt::Key_Backspace, "\b");
    seen << form.NameLabels[3].text();
    Type(form, Qt::Key_Space, " ");
    Type(form, Qt::Key_E, QString(QChar(0xE9)));
    // Shift comes with an empty text and must leave the name as it was.
    Type(form, Qt::Key_Shift);  // no character
    seen << form.NameLabels[3].text();
    Type(form, Qt::Key_Escape);
  });
  // The result is the name without the "|" mark, with é as the single byte 0xE9.
  EXPECT_EQ(dialogs.ShowHighscores(Table(4)), "Al \xE9");
  EXPECT_EQ(seen, (QStringList{"Alx|", "Al|", QString("Al ") + QChar(0xE9) + "|"}));

  // Backspace on an empty name, then Enter.
  WhenShown<TScoreForm> answer2([&](TScoreForm &form) {
    Type(form, Qt::Key_Backspace, "\b");
    seen << form.NameLabels[0].text();
    // Enter carries the text "\r", which must close the form without ending up in the name.
    Type(form, Qt::Key_Return, "\r");
  });
  EXPECT_EQ(dialogs.ShowHighscores(Table(1)), "");
  EXPECT_EQ(seen.last(), "|");

  // Without a new place typing changes nothing.
  WhenShown<TScoreForm> answer3([&](TScoreForm &form) {
    Type(form, Qt::Key_B, "b");
    seen << form.NameLabels[0].text();
    Type(form, Qt::Key_Escape);
  });
  EXPECT_EQ(dialogs.ShowHighscores(Table(-1)), "");
  EXPECT_EQ(seen.last(), "<nobody>");
}

}  // namespace
