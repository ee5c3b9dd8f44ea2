/*
 * Opens real message boxes through QtDialogs and checks their text, buttons, size and the choice
 * they return. A dialog call blocks until its box is closed, so each test first sets a zero timer,
 * which fires inside the box's own event loop, reads what is shown and clicks a button.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <functional>

#include "platform/qt/Qt_Platform.h"

namespace {

struct SeenBox {
  QString Text;
  QMessageBox::StandardButtons Buttons;
};

// Answers the next modal box with `button`, noting what it showed.
void AnswerNextBox(QMessageBox::StandardButton button, SeenBox &seen) {
  // `button` is copied because this function has returned by the time the timer fires; `seen` is
  // held by reference and must live until the box is closed.
  QTimer::singleShot(0, [button, &seen] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen.Text = box->text();
    seen.Buttons = box->standardButtons();
    box->button(button)->click();
  });
}

TEST(QtDialogs, BoxesShowTheTextAsPlainLinesAndReturnTheChoice) {
  QtDialogs dialogs;
  SeenBox seen;

  AnswerNextBox(QMessageBox::Ok, seen);
  dialogs.ShowMessage("Cannot find the game file.");
  EXPECT_EQ(seen.Text, "Cannot find the game file.");
  EXPECT_EQ(seen.Buttons, QMessageBox::Ok);

  AnswerNextBox(QMessageBox::No, seen);
  // The carriage return becomes a line break, while the markup stays in the text as typed.
  EXPECT_FALSE(dialogs.ShowQuestion("Play again?\r<b>really</b>"));
  EXPECT_EQ(seen.Text, "Play again?\n<b>really</b>");

  AnswerNextBox(QMessageBox::Ignore, seen);
  // true offers Ignore beside Abort; false, as below, leaves Abort alone.
  EXPECT_EQ(dialogs.ShowError("ERROR in\raction number 1", true), ErrorChoice::Ignore);
  EXPECT_EQ(seen.Text, "ERROR in\naction number 1");
  EXPECT_EQ(seen.Buttons, QMessageBox::Abort | QMessageBox::Ignore);

  AnswerNextBox(QMessageBox::Abort, seen);
  EXPECT_EQ(dialogs.ShowError("FATAL ERROR in", false), ErrorChoice::Abort);
  EXPECT_EQ(seen.Buttons, QMessageBox::Abort);
}

// A report quoting a whole script is taller than the screen: the box stays on the screen
// and its text scrolls; a short text is left as it is.
TEST(QtDialogs, BoxesNeverGrowPastTheScreen) {
  QtDialogs dialogs;
  int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
  std::string script;
  for (int line = 1; line <= 200; ++line) script += "x = " + std::to_string(line) + "\r\n";
  struct Case {
    std::string Text;
    bool Scrolls;
  };
  for (const Case &c : {Case{"ERROR in\rin code at line 1:\r" + script, true},
                        Case{"ERROR in\raction number 1", false}}) {
    int height = 0;
    bool scrolls = false, textSeen = false;
    QTimer::singleShot(0, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      height = box->frameGeometry().height();
      auto *label = box->findChild<QLabel *>("qt_msgbox_label");
      // The script's lines end in "\r\n", and the pair must become one line break: two would make
      // this check fail.
      textSeen = label && label->text().endsWith("x = 200\n");
      scrolls = box->findChild<QScrollArea *>() != nullptr;
      box->button(QMessageBox::Abort)->click();
    });
    EXPECT_EQ(dialogs.ShowError(c.Text, false), ErrorChoice::Abort);
    EXPECT_LE(height, screenHeight);
    EXPECT_EQ(scrolls, c.Scrolls);
    EXPECT_EQ(textSeen, c.Scrolls);
  }
}

}  // namespace
