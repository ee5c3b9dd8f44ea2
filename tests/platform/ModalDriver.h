#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Drives the next modal window (or pop-up menu) of type T while the object lives: once it
// is up, `act` sees it and answers it. Should it not show or stay open, a guard closes
// whatever is up after a few seconds and fails the test instead of hanging it; should it
// never show, the test fails when the object goes out of scope. Nothing outlives the test.
template <typename T>
class WhenShown {
 public:
  explicit WhenShown(std::function<void(T &)> act) : act_(std::move(act)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget *up = QApplication::activePopupWidget();
      if (!up) up = QApplication::activeModalWidget();
      if (T *widget = dynamic_cast<T *>(up); widget && widget->isVisible()) {
        poll_.stop();
        acted_ = true;
        seen_ = widget;
        guard_.start(GuardMs);  // the window's own time starts now
        act_(*widget);
      }
    });
    guard_.setSingleShot(true);
    QObject::connect(&guard_, &QTimer::timeout, [this] {
      if (acted_ && (!seen_ || !seen_->isVisible())) return;  // answered and closed
      poll_.stop();
      ADD_FAILURE() << "the expected window did not show or did not close";
      while (QWidget *up = QApplication::activePopupWidget()) up->close();
      while (QWidget *up = QApplication::activeModalWidget()) up->close();
    });
    poll_.start(5);
    guard_.start(GuardMs);
  }
  ~WhenShown() {
    if (!acted_) ADD_FAILURE() << "the expected window did not show";
  }
  WhenShown(const WhenShown &) = delete;
  WhenShown &operator=(const WhenShown &) = delete;

 private:
  static constexpr int GuardMs = 8000;
  std::function<void(T &)> act_;
  QTimer poll_;
  QTimer guard_;
  bool acted_ = false;
  QPointer<T> seen_;
};
