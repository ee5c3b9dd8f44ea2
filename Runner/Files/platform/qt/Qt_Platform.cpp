#include "platform/qt/Qt_Platform.h"

#include <QApplication>
#include <QMessageBox>

QString BytesToQString(const std::string &bytes) {
  return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

void QtDialogs::ShowMessage(const std::string &text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), BytesToQString(text),
                  QMessageBox::Ok);
  box.exec();
}

void QtMessagePump::ProcessMessages() { QApplication::processEvents(); }
