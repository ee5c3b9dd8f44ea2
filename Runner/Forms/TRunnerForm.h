#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "platform/Platform.h"

// The small loading window: a picture, a progress bar over it and, in debug mode, the
// name of the section being read.
class TRunnerForm : public QWidget, public ILoadingWindow {
 public:
  TRunnerForm();

  void Show(const Bitmap24 *picture, bool showProgressBar, bool debugMode) override;
  void SetProgress(int percent, const std::string &text) override;
  void Hide() override;

  QTimer StartTimer;
  QTimer EndTimer;

  QLabel LoadImage;
  QLabel LoadEmptyShape;
  QLabel LoadFullShape;
  QLabel LoadLabel;

 private:
  void Layout();
  void CenterOnScreen();
};

// The built-in 336 x 95 picture of the loading window.
QImage BuiltInLoadingPicture();
