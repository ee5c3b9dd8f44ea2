#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <cstdlib>

#include "Forms/THelpForm.h"
#include "Help_Main.h"
#include "platform/qt/Qt_Platform.h"

namespace {

struct SeenForm {
  bool Shown = false;
  QString Title;
  QSize Size;
  QRect Geometry;
  QRect EditorGeometry;
  QColor Background;
  bool ReadOnly = false;
  QString Text;
  bool BothScrollBars = false;
};

TEST(HelpForm, ShowsThePageModallyOnItsColourAndClosesOnEscape) {
  CGameInformation information;
  information.Color = 0x80FFC0;  // red C0, green FF, blue 80
  information.Text = "{\\rtf1 Press {\\b Escape}\\par to play.}";
  SeenForm seen;
  bool closedByTheTimer = false;

  QTimer::singleShot(0, [&] {
    auto *form = dynamic_cast<THelpForm *>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    seen.Shown = true;
    seen.Title = form->windowTitle();
    seen.Size = form->size();
    seen.Geometry = form->frameGeometry();
    seen.EditorGeometry = form->Editor.geometry();
    seen.Background = form->Editor.palette().color(QPalette::Base);
    seen.ReadOnly = form->Editor.isReadOnly();
    seen.Text = form->Editor.toPlainText();
    seen.BothScrollBars = form->Editor.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn &&
                          form->Editor.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    // Escape reaches the box first, as it has the focus; the form still closes.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form->Editor, &escape);
  });
  // Should Escape not close it, the test ends instead of hanging. The guard dies with the
  // test, so that it never fires into a later test's window with this one's locals gone.
  QObject guard;
  QTimer::singleShot(3000, &guard, [&] {
    if (QWidget *widget = QApplication::activeModalWidget()) {
      closedByTheTimer = true;
      widget->close();
    }
  });

  QtDialogs dialogs;
  dialogs.ShowGameInformation(information);

  ASSERT_TRUE(seen.Shown);
  EXPECT_FALSE(closedByTheTimer);
  EXPECT_EQ(seen.Title, "Game Information");
  EXPECT_EQ(seen.Size, QSize(587, 367));
  // Centred: the gaps on either side differ by the odd pixel at most.
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_LE(
      std::abs((seen.Geometry.left() - screen.left()) - (screen.right() - seen.Geometry.right())),
      1);
  EXPECT_LE(
      std::abs((seen.Geometry.top() - screen.top()) - (screen.bottom() - seen.Geometry.bottom())),
      1);
  EXPECT_EQ(seen.EditorGeometry, QRect(0, 0, 587, 367));
  EXPECT_EQ(seen.Background, QColor(0xC0, 0xFF, 0x80));
  EXPECT_TRUE(seen.ReadOnly);
  EXPECT_TRUE(seen.BothScrollBars);
  EXPECT_EQ(seen.Text, "Press Escape\nto play.");
}

}  // namespace
