/*
 * Checks the loading window's layout, its progress bar and its conduct while a game runs. Show
 * fits the window to the picture and places the bar, and SetProgress then sets the filled width
 * and the label.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

#include "Forms/TRunnerForm.h"
#include "platform/InputRecorder.h"
#include "platform/qt/Qt_Input.h"
#include "resources/Support_Bitmap24.h"
#include "runtime/Run_Main.h"

namespace {

TEST(LoadingWindow, TakesThePictureSizeAndKeepsTheBarMargins) {
  TRunnerForm form;
  EXPECT_EQ(form.size(), QSize(336, 95));
  auto picture = Bitmap24_Create(400, 120);
  form.Show(picture.get(), true, true);
  EXPECT_EQ(form.size(), QSize(400, 120));
  // For a 400 by 120 picture the bar is 400 - 2 * 24 = 352 wide and starts 32 above the bottom, at
  // 88.
  EXPECT_EQ(form.LoadEmptyShape.geometry(), QRect(24, 88, 352, 16));
  EXPECT_EQ(form.LoadFullShape.pos(), QPoint(24, 90));
  EXPECT_EQ(form.LoadLabel.pos(), QPoint(32, 88));
  EXPECT_EQ(form.LoadLabel.text(), "Loading");
  EXPECT_EQ(form.LoadFullShape.width(), 0);

  // Widths are rounded to the nearest pixel of 352: 5% is 17.6 and gives 18, 49% is 172.48 and
  // gives 172.
  struct Case {
    int percent, width;
  } cases[] = {{50, 176}, {49, 172}, {5, 18}, {85, 299}, {100, 352}};
  for (const Case &c : cases) {
    form.SetProgress(c.percent, "Loading rooms");
    EXPECT_EQ(form.LoadFullShape.width(), c.width) << c.percent;
  }
  EXPECT_EQ(form.LoadLabel.text(), "Loading rooms");
  form.Hide();
  EXPECT_FALSE(form.isVisible());
}

TEST(LoadingWindow, WithoutTheBarOnlyThePictureShows) {
  TRunnerForm form;
  // Without a picture the window keeps its initial size.
  form.Show(nullptr, false, false);
  EXPECT_EQ(form.size(), QSize(336, 95));
  EXPECT_FALSE(form.LoadEmptyShape.isVisible());
  EXPECT_FALSE(form.LoadFullShape.isVisible());
  EXPECT_FALSE(form.LoadLabel.isVisible());
  EXPECT_TRUE(form.LoadImage.isVisible());
}

}  // namespace

#ifdef VANTOR_TEST_WIDGETS
TEST(LoadingWindow, DuringAGameItPassesInputAndTheCloseButtonToTheGame) {
  TRunnerForm form;
  QtInput input;
  InputRecorder recorder;
  input.SetSink(&recorder);
  form.ShowForGame(&input);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &escape);
  // The running flag decides what a close event does: while it is set, the event is refused and
  // the sink gets a close request; once cleared, the window accepts it and records nothing more.
  // The flag lives outside the form, so it must be false again when the test ends.
  SetGameRunning(true);
  QCloseEvent whileRunning;
  QCoreApplication::sendEvent(&form, &whileRunning);
  EXPECT_FALSE(whileRunning.isAccepted());
  SetGameRunning(false);
  QCloseEvent afterwards;
  QCoreApplication::sendEvent(&form, &afterwards);
  EXPECT_TRUE(afterwards.isAccepted());
  EXPECT_EQ(recorder.Calls, (std::vector<std::string>{"down 27", "close"}));
}
#endif
