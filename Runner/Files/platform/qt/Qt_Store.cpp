/*
 * Works the store's path out from the environment alone; it neither creates the directory nor
 * checks that the file exists.
 */
#include "platform/qt/Qt_Store.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

std::string PlayerStorePath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!QDir::isAbsolutePath(base)) {
    QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home)) return {};
    base = home + "/.config";
  }
  return QFile::encodeName(QDir::cleanPath(base + "/vantor/store.sqlite")).toStdString();
}
