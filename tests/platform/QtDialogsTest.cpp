#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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
  EXPECT_FALSE(dialogs.ShowQuestion("Play again?\r<b>really</b>"));
  EXPECT_EQ(seen.Text, "Play again?\n<b>really</b>");

  AnswerNextBox(QMessageBox::Ignore, seen);
  EXPECT_EQ(dialogs.ShowError("ERROR in\raction number 1", true), ErrorChoice::Ignore);
  EXPECT_EQ(seen.Text, "ERROR in\naction number 1");
  EXPECT_EQ(seen.Buttons, QMessageBox::Abort | QMessageBox::Ignore);

  AnswerNextBox(QMessageBox::Abort, seen);
  EXPECT_EQ(dialogs.ShowError("FATAL ERROR in", false), ErrorChoice::Abort);
  EXPECT_EQ(seen.Buttons, QMessageBox::Abort);
}

}  // namespace
