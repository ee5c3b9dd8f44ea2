#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Drives the next modal window (or pop-up menu) of type T: once it is up, `act` sees it and
// answers it. Should nothing of that type show, or should it stay open, a guard closes
// whatever is up after a few seconds and marks the test failed, instead of hanging it.
template <typename T>
void WhenShown(std::function<void(T &)> act) {
  auto *poll = new QTimer;
  auto *guard = new QTimer;
  guard->setSingleShot(true);
  auto finish = [poll, guard] {
    poll->stop();
    guard->stop();
    poll->deleteLater();
    guard->deleteLater();
  };
  QObject::connect(poll, &QTimer::timeout, [act, finish] {
    QWidget *up = QApplication::activePopupWidget();
    if (!up) up = QApplication::activeModalWidget();
    if (T *widget = dynamic_cast<T *>(up); widget && widget->isVisible()) {
      finish();
      act(*widget);
    }
  });
  QObject::connect(guard, &QTimer::timeout, [finish] {
    finish();
    ADD_FAILURE() << "the expected window did not show or did not close";
    while (QWidget *up = QApplication::activePopupWidget()) up->close();
    while (QWidget *up = QApplication::activeModalWidget()) up->close();
  });
  poll->start(5);
  guard->start(5000);
}
