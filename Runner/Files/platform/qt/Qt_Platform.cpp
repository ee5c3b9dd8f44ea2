#include "platform/qt/Qt_Platform.h"

#include <QApplication>
#include <QMessageBox>

#include "Forms/THelpForm.h"
#include "Forms/TRunnerForm.h"

QString BytesToQString(const std::string &bytes) {
  return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

QString DialogTextToQString(const std::string &bytes) {
  QString text = BytesToQString(bytes);
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  return text;
}

// A game's text is never markup, whatever it looks like.
void QtDialogs::ShowMessage(const std::string &text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                  DialogTextToQString(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

ErrorChoice QtDialogs::ShowError(const std::string &text, bool canIgnore) {
  QMessageBox::StandardButtons buttons = QMessageBox::Abort;
  if (canIgnore) buttons |= QMessageBox::Ignore;
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                  DialogTextToQString(text), buttons);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Abort);
  return box.exec() == QMessageBox::Ignore ? ErrorChoice::Ignore : ErrorChoice::Abort;
}

void QtMessagePump::ProcessMessages() {
  QApplication::processEvents();
}

bool QtDialogs::ShowQuestion(const std::string &text) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                  DialogTextToQString(text), QMessageBox::Yes | QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

void QtDialogs::ShowGameInformation(const CGameInformation &information) {
  THelpForm form(information);
  form.exec();
}

bool QtGameWindow::IsActive() {
  return window_->isActiveWindow();
}

void QtGameWindow::Layout(bool fullScreen, int width, int height) {
  window_->LayOutForGame(fullScreen, width, height);
}

void QtGameWindow::SetStayOnTop(bool onTop) {
  window_->SetStayOnTop(onTop);
}

QSize QtGameWindow::ClientSize() {
  return window_->size();
}

void QtGameWindow::Present(const QImage &frame, const QRect &target) {
  window_->PresentFrame(frame, target);
}

void QtGameWindow::SetCaption(const std::string &caption) {
  window_->setWindowTitle(BytesToQString(caption));
}

void QtGameWindow::SetCursorVisible(bool visible) {
  if (visible)
    window_->unsetCursor();
  else
    window_->setCursor(Qt::BlankCursor);
}
