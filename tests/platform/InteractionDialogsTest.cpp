/*
 * Opens real Qt dialogs through QtDialogs and answers them while the call that shows them is still
 * blocking. Each WhenShown must therefore be built before that call: its timer runs inside the
 * dialog's event loop, finds the window and hands it to the lambda. The lambda copies what the
 * window shows into locals and accepts or rejects it; the checks follow once the call has
 * returned.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include "ModalDriver.h"
#include "platform/qt/Qt_Platform.h"

namespace {

// sendEvent delivers the key before it returns, so the event can live on the stack and the widget
// needs no focus.
void SendKey(QWidget &widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
}

TEST(InteractionDialogs, InputBoxShowsThePromptAndGivesTheTextOrNothing) {
  QtDialogs dialogs;
  // The title starts as "unseen" so that the empty title expected below can only come from the
  // box.
  QString title = "unseen", label, shown;
  WhenShown<QInputDialog> answer1([&](QInputDialog &box) {
    title = box.windowTitle();
    label = box.labelText();
    shown = box.textValue();
    box.findChild<QLineEdit *>()->setText(QString("Ren") + QChar(0xE9) + QChar(0x20AC));
    box.accept();
  });
  // Text crosses as one byte per character: E9 becomes é and comes back as E9, while the euro sign
  // has no such byte and turns into '?'.
  EXPECT_EQ(dialogs.AskText("Your name?\r<b>please</b>", "Bob\xE9"), "Ren\xE9?");
  EXPECT_EQ(title, "");
  EXPECT_EQ(label, "Your name?\n<b>please</b>");
  EXPECT_EQ(shown, QString("Bob") + QChar(0xE9));

  WhenShown<QInputDialog> answer2([](QInputDialog &box) { box.reject(); });
  EXPECT_EQ(dialogs.AskText("Number", "12"), std::nullopt);
}

TEST(InteractionDialogs, ColourDialogStartsAtTheColourAndGivesTheChoice) {
  QtDialogs dialogs;
  QColor preset;
  WhenShown<QColorDialog> answer3([&](QColorDialog &dialog) {
    preset = dialog.currentColor();
    dialog.setCurrentColor(QColor(0x12, 0x34, 0x56));
    dialog.accept();
  });
  // Game colours keep red in the lowest byte: 0x0080FF is red FF, green 80, blue 00, and the
  // choice 12, 34, 56 comes back as 0x563412.
  EXPECT_EQ(dialogs.AskColor(0x0080FF), 0x563412);
  EXPECT_EQ(preset, QColor(0xFF, 0x80, 0x00));

  WhenShown<QColorDialog> answer4([](QColorDialog &dialog) { dialog.reject(); });
  EXPECT_EQ(dialogs.AskColor(255), std::nullopt);
}

// The game's string alternates names and patterns. Semicolons become spaces, a closing '|' adds no
// filter, an empty name still makes one, and a name without a pattern gets "*".
TEST(InteractionDialogs, GameFiltersBecomeQtFilters) {
  struct Case {
    const char *Game;
    QStringList Qt;
  } cases[] = {
      {"", {}},
      {"Text files|*.txt", {"Text files (*.txt)"}},
      {"Pictures|*.bmp;*.jpg|All files|*.*|", {"Pictures (*.bmp *.jpg)", "All files (*.*)"}},
      {"Saves|*.sav||*.bak", {"Saves (*.sav)", " (*.bak)"}},
      {"Anything", {"Anything (*)"}},
  };
  for (const Case &c : cases) EXPECT_EQ(FileDialogFilters(c.Game), c.Qt) << c.Game;
}

TEST(InteractionDialogs, FileDialogsTakeTheTypedPathAndKeepTheCurrentFolder) {
  QTemporaryDir folder;
  QString chosen = folder.filePath("level2.txt");
  QFile file(chosen);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QString before = QDir::currentPath();
  QtDialogs dialogs;

  QStringList filters;
  // Starts as the opposite of what is expected, so the check fails unless the lambda has read the
  // dialog's mode.
  QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
  WhenShown<QFileDialog> answer5([&](QFileDialog &dialog) {
    filters = dialog.nameFilters();
    mode = dialog.acceptMode();
    QDir::setCurrent(folder.path());  // as a dialog that browses by moving the process
    dialog.findChild<QLineEdit *>("fileNameEdit")->setText(chosen);
    // QFileDialog declares accept() protected; the call through QDialog is allowed and, being
    // virtual, still runs the file dialog's own version.
    static_cast<QDialog &>(dialog).accept();  // reads the typed name, as OK does
  });
  EXPECT_EQ(dialogs.AskFileName(false, "Levels|*.txt;*.lvl", ""), chosen.toStdString());
  EXPECT_EQ(filters, QStringList{"Levels (*.txt *.lvl)"});
  EXPECT_EQ(mode, QFileDialog::AcceptOpen);
  EXPECT_EQ(QDir::currentPath(), before);

  QString initial;
  WhenShown<QFileDialog> answer6([&](QFileDialog &dialog) {
    mode = dialog.acceptMode();
    initial = dialog.findChild<QLineEdit *>("fileNameEdit")->text();
    dialog.findChild<QLineEdit *>("fileNameEdit")->setText(folder.filePath("new.sav"));
    static_cast<QDialog &>(dialog).accept();  // reads the typed name, as OK does
  });
  EXPECT_EQ(dialogs.AskFileName(true, "Saves|*.sav", "slot1.sav"),
            folder.filePath("new.sav").toStdString());
  EXPECT_EQ(mode, QFileDialog::AcceptSave);
  EXPECT_EQ(initial, "slot1.sav");

  WhenShown<QFileDialog> answer7([](QFileDialog &dialog) { dialog.reject(); });
  EXPECT_EQ(dialogs.AskFileName(false, "", "x"), std::nullopt);
}

TEST(InteractionDialogs, MenuGivesTheNumberOfTheChosenItem) {
  QtDialogs dialogs;
  QStringList shown;
  WhenShown<QMenu> answer8([&](QMenu &menu) {
    for (QAction *action : menu.actions()) shown << (action->isSeparator() ? "-" : action->text());
    // Down twice skips the separator: the second choosable item.
    SendKey(menu, Qt::Key_Down);
    SendKey(menu, Qt::Key_Down);
    SendKey(menu, Qt::Key_Return);
  });
  // Separators take no number: Play is 0 and "Save & quit" is 1, though it is the third action.
  EXPECT_EQ(dialogs.ShowMenu("Play|-|Save & quit"), 1);
  ASSERT_EQ(shown.size(), 3);
  EXPECT_EQ(shown[1], "-");
  // No accelerator: the '&' is shown as a character.
  EXPECT_EQ(shown[2], "Save && quit");
  EXPECT_TRUE(QKeySequence::mnemonic(shown[2]).isEmpty());

  WhenShown<QMenu> answer9([&](QMenu &menu) {
    menu.setActiveAction(menu.actions().at(2));
    SendKey(menu, Qt::Key_Return);
  });
  // Unlike "-", an empty item keeps its number, so b is 2.
  EXPECT_EQ(dialogs.ShowMenu("a||b"), 2);

  WhenShown<QMenu> answer10([](QMenu &menu) { SendKey(menu, Qt::Key_Escape); });
  // Leaving the menu without a choice gives -1, as 0 is the first item.
  EXPECT_EQ(dialogs.ShowMenu("a|b"), -1);

  // Nothing to choose: nothing is shown.
  EXPECT_EQ(dialogs.ShowMenu("-|-"), -1);
  EXPECT_EQ(dialogs.ShowMenu(""), -1);
}

}  // namespace
