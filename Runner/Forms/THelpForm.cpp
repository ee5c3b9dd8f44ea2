#include "Forms/THelpForm.h"

#include <QKeyEvent>

#include "Forms/Form_Screen.h"
#include "Help_Main.h"
#include "Help_Rtf.h"
#include "resources/Support_Color.h"

THelpForm::THelpForm(const CGameInformation &information, QWidget *parent)
    : QDialog(parent), Editor(this) {
  setWindowTitle("Game Information");
  resize(587, 367);
  Editor.setReadOnly(true);
  Editor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette palette = Editor.palette();
  palette.setColor(QPalette::Base, ColorToQColor(information.Color));
  palette.setColor(QPalette::Text, Qt::black);
  Editor.setPalette(palette);
  ReadRichText(information.Text, *Editor.document());
  Editor.setGeometry(rect());
  // The form sees the keys before the box does.
  Editor.installEventFilter(this);
}

// The frame is known once the window is shown; the whole window, frame included, is centred.
void THelpForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  CentreOnScreen(*this);
}

bool THelpForm::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void THelpForm::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  Editor.setGeometry(rect());
}
