/*
 * Runs TSplashForm with pictures, texts and videos and checks where it appears, what it shows and
 * what closes it. ShowImage, ShowText and ShowVideo return after the splash has closed, so each
 * test first sets up a WhenShown handler that copies the geometry into locals while the form is
 * open and, where nothing else would end it, sends a key or a click. The checks on those locals
 * follow the call. Other tests cover the helpers below the form: fitting a picture to a window,
 * and reading files that may be broken, endless or too big.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMouseEvent>
#include <QTemporaryDir>
#include <QVideoWidget>

#include "Forms/Form_Screen.h"
#include "Forms/TSplashForm.h"
#include "ModalDriver.h"
#include "Runner_Splash.h"
#include "platform/qt/Qt_Platform.h"
#include "script/Code_Value.h"

namespace {

TEST(Splash, FullScreenPicturesKeepTheirProportionsAndAreCentred) {
  // The scale is the smaller of the two window-to-picture ratios, and the space left over is split
  // evenly. For 320 x 200 in 1024 x 768 the ratios are 3.2 and 3.84; 3.2 gives 1024 x 640, and
  // (768 - 640) / 2 puts the top at 64. A picture without width has no ratio and gives an empty
  // rectangle.
  struct Case {
    QSize Picture, Window;
    QRect Placed;
  } cases[] = {
      {{320, 200}, {1024, 768}, {0, 64, 1024, 640}},
      {{200, 320}, {1024, 768}, {272, 0, 480, 768}},
      {{1024, 768}, {1024, 768}, {0, 0, 1024, 768}},
      {{2048, 1000}, {1024, 768}, {0, 134, 1024, 500}},
      // Sizes round halves to even: 3 x 2.5 = 7.5 gives 8, 13 x 0.5 = 6.5 gives 6.
      {{4, 3}, {10, 10}, {0, 1, 10, 8}},
      {{4, 13}, {2, 100}, {0, 47, 2, 6}},
      {{0, 5}, {10, 10}, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FitSplashPicture(c.Picture, c.Window), c.Placed) << c.Picture.width();
}

class SplashFiles : public ::testing::Test {
 protected:
  QTemporaryDir folder_;
  // The QFile closes when this returns, so the bytes are on disk before a caller hands the path to
  // the form. The folder and its files go away with the fixture.
  std::string Write(const char *name, const QByteArray &bytes) {
    QFile file(folder_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName().toStdString();
  }
  std::string Picture(const char *name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    std::string path = folder_.filePath(name).toStdString();
    EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    return path;
  }
};

TEST_F(SplashFiles, PictureWindowTakesThePictureSizeAndClosesOnAKey) {
  std::string path = Picture("title.bmp", {64, 32});
  TSplashForm form;
  QRect window, view;
  bool viewShown = false, frameless = false;
  WhenShown<TSplashForm> answer1([&](TSplashForm &shown) {
    window = shown.geometry();
    view = shown.ImageView.geometry();
    viewShown = shown.ImageView.isVisible();
    frameless = shown.windowFlags().testFlag(Qt::FramelessWindowHint) &&
                shown.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    // The key goes to the child view and not to the form, since whichever of them gets the key,
    // the splash must close.
    QApplication::sendEvent(&shown.ImageView, &key);
  });
  EXPECT_TRUE(form.ShowImage(path, false, 0));
  EXPECT_EQ(window, QRect(CentreIn(ScreenArea(), {64, 32}), QSize(64, 32)));
  EXPECT_EQ(view, QRect(0, 0, 64, 32));
  EXPECT_TRUE(viewShown);
  EXPECT_TRUE(frameless);
  // After closing, the view is hidden and the timer is stopped, which leaves the form ready to
  // show something else, as the next test does.
  EXPECT_FALSE(form.ImageView.isVisible());
  EXPECT_FALSE(form.CloseTimer.isActive());
}

// Over a game window, a splash not in full screen is centred on the game's client area,
// whatever border the window has around it: a splash of the game's size covers the game.
TEST_F(SplashFiles, WindowedSplashesAreCentredOnTheGame) {
  QWidget game;
  game.setGeometry(100, 60, 400, 200);
  game.show();
  TSplashForm form;
  form.Over = &game;
  QRect picture, text;
  WhenShown<TSplashForm> answer([&](TSplashForm &shown) {
    picture = shown.geometry();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&shown, &key);
  });
  EXPECT_TRUE(form.ShowImage(Picture("game.bmp", {400, 200}), false, 0));
  EXPECT_EQ(picture, QRect(100, 60, 400, 200));
  WhenShown<TSplashForm> again([&](TSplashForm &shown) {
    text = shown.geometry();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&shown, &key);
  });
  EXPECT_TRUE(form.ShowText(Write("note.txt", "A note"), false, 0xFFFFFF, 0));
  // The text window is larger than the game and hangs over it evenly: 100 - 120 = -20 and 60 - 140
  // = -80. Its position is not pulled back onto the screen.
  EXPECT_EQ(text, QRect(100 + (400 - 640) / 2, 60 + (200 - 480) / 2, 640, 480));
}

TEST_F(SplashFiles, FullScreenPictureIsStretchedAndTheDelayClosesIt) {
  std::string path = Picture("wide.bmp", {320, 200});
  TSplashForm form;
  QRect window, view;
  WhenShown<TSplashForm> answer2([&](TSplashForm &shown) {
    window = shown.geometry();
    view = shown.ImageView.geometry();
    // Left open: the close timer must end it.
  });
  // The delay of 50 milliseconds is the one thing that ends this call; if the timer failed, the
  // test would hang here.
  EXPECT_TRUE(form.ShowImage(path, true, 50));
  EXPECT_EQ(window, ScreenArea());
  EXPECT_EQ(view, FitSplashPicture({320, 200}, ScreenArea().size()));
}

TEST_F(SplashFiles, JpegPicturesComeThroughTheDecoder) {
  QImage picture = LoadSplashPicture(VANTOR_TEST_DATA "/resources/pictures/two_colours.jpg");
  // An assertion that stops the test, because reading a pixel of an empty image below would be
  // invalid.
  ASSERT_EQ(picture.size(), QSize(16, 8));
  // JPEG is lossy, so the red is compared with a threshold and not with an exact value.
  EXPECT_GT(qRed(picture.pixel(0, 0)), 200);
}

TEST_F(SplashFiles, FilesThatGiveNothingShowNothing) {
  // The length is given because the data holds zero bytes, at which a QByteArray made from a plain
  // literal would end.
  std::string jpeg = Write("cut.jpg", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
  std::string bitmap = Write("broken.bmp", QByteArray("BM\x10\x00\x00\x00garbage", 13));
  std::string video = Write("clip.avi", QByteArray(4096, 'x'));
  std::string missing = folder_.filePath("none.bmp").toStdString();
  bool anythingShown = false;
  // A splash that opened by mistake would wait for input and block the test. This timer also fires
  // while a modal window is open, so it notes the window and closes it, and the test fails instead
  // of hanging.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget()) {
      anythingShown = true;
      QApplication::activeModalWidget()->close();
    }
  });
  watch.start(5);
  TSplashForm form;
  EXPECT_FALSE(form.ShowImage(jpeg, true, 0));
  EXPECT_FALSE(form.ShowImage(bitmap, false, 0));
  EXPECT_FALSE(form.ShowImage(missing, false, 0));
  EXPECT_FALSE(form.ShowText(missing, false, 0, 0));
  EXPECT_FALSE(form.ShowVideo(video, false, true));
  EXPECT_FALSE(form.ShowVideo(missing, true, false));
  EXPECT_FALSE(anythingShown);
}

// A game names any file as a splash screen: only a regular file is read, and only as much
// of it as its size said when opened, never more than a text may hold. A kernel file that
// never ends, a device or a pipe without a writer gives nothing at once.
TEST_F(SplashFiles, ReadsOnlyRegularFilesOfBoundedSize) {
  std::string huge = folder_.filePath("huge.rtf").toStdString();
  // One byte over the limit, made by extending an empty file, so that no large amount of data is
  // written.
  ASSERT_EQ(::truncate(Write("huge.rtf", "").c_str(), off_t(MaxTextLength) + 1), 0);  // sparse
  std::string pipe = folder_.filePath("pipe.rtf").toStdString();
  // Opening a pipe for reading normally waits for a writer, and none ever comes here; the reader
  // has to refuse it without waiting.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string Path;
    // nullopt means the file was refused, while an empty array means it was accepted but held
    // nothing. The pagemap entry is of the second kind: it counts as a regular file but reports a
    // size of 0, so no bytes are taken from it.
    std::optional<QByteArray> Read;
  } cases[] = {
      {"/proc/self/pagemap", QByteArray()},
      {"/dev/zero", std::nullopt},
      {pipe, std::nullopt},
      {huge, std::nullopt},
      {Write("small.rtf", "{\\rtf1 x}"), QByteArray("{\\rtf1 x}")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(ReadSplashFile(c.Path), c.Read);
    // Holds for the last case too: small.rtf can be read but is not a picture.
    EXPECT_TRUE(LoadSplashPicture(c.Path).isNull());
  }
}

TEST_F(SplashFiles, TextWindowIs640By480OnItsColourAndClosesOnAClick) {
  std::string path = Write("story.rtf", "{\\rtf1 Chapter {\\b two}\\par The end.}");
  TSplashForm form;
  QRect window, view;
  QString text;
  QColor colour;
  qreal margin = 0;
  WhenShown<TSplashForm> answer3([&](TSplashForm &shown) {
    window = shown.geometry();
    view = shown.TextView.geometry();
    text = shown.TextView.toPlainText();
    colour = shown.TextView.palette().color(QPalette::Base);
    margin = shown.TextView.document()->documentMargin();
    QPointF at(10, 10);
    // Mouse events of a scrolling text view arrive at its viewport, so the click is sent there as
    // a real one would be.
    QMouseEvent click(QEvent::MouseButtonPress, at, shown.TextView.viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.TextView.viewport(), &click);
  });
  // The colour has red in its low byte: 0x00FFFF is red 255, green 255 and blue 0, hence the
  // yellow expected below.
  EXPECT_TRUE(form.ShowText(path, false, 0x00FFFF, 0));
  EXPECT_EQ(window, QRect(CentreIn(ScreenArea(), {640, 480}), QSize(640, 480)));
  EXPECT_EQ(view, QRect(0, 0, 640, 480));
  EXPECT_EQ(text, "Chapter two\nThe end.");
  EXPECT_EQ(colour, QColor(255, 255, 0));
  EXPECT_EQ(margin, 20);
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_FALSE(form.TextView.isVisible());
}

// A 48 x 32 clip of six frames at ten a second.
const char *const Clip = VANTOR_TEST_DATA "/platform/splash/clip.avi";

TEST(SplashVideo, PlaysInItsOwnSizeAndClosesAtItsEnd) {
  TSplashForm form;
  QRect window, panel;
  WhenShown<TSplashForm> answer4([&](TSplashForm &shown) {
    window = shown.geometry();
    panel = shown.VideoPanel->geometry();
  });
  // The handler sends nothing, so the call returns only because the clip, 0.6 seconds long,
  // reaches its end without looping.
  EXPECT_TRUE(form.ShowVideo(Clip, false, false));
  EXPECT_EQ(window, QRect(CentreIn(ScreenArea(), {48, 32}), QSize(48, 32)));
  EXPECT_EQ(panel, QRect(0, 0, 48, 32));
  EXPECT_FALSE(form.VideoTimer.isActive());
}

// The same with a sound track, on a machine whose audio device may be missing: it plays
// (silent without a device) and the process goes on.
TEST(SplashVideo, VideoWithSoundPlays) {
  TSplashForm form;
  QSize shown;
  WhenShown<TSplashForm> answer5([&](TSplashForm &window) { shown = window.size(); });
  EXPECT_TRUE(form.ShowVideo(VANTOR_TEST_DATA "/platform/splash/clip_sound.avi", false, false));
  EXPECT_EQ(shown, QSize(48, 32));
}

TEST(SplashVideo, LoopingVideoPlaysOnUntilAKey) {
  TSplashForm form;
  QRect panel;
  bool openAfterTheEnd = false;
  WhenShown<TSplashForm> answer6([&](TSplashForm &shown) {
    panel = shown.VideoPanel->geometry();
    // Two seconds are more than three lengths of the clip, so a form still visible then must have
    // started it again. The form is the timer's context, which cancels the shot if the form is
    // destroyed first.
    QTimer::singleShot(2000, &shown, [&] {
      openAfterTheEnd = shown.isVisible();
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(shown.VideoPanel, &key);
    });
  });
  EXPECT_TRUE(form.ShowVideo(Clip, true, true));
  EXPECT_TRUE(openAfterTheEnd);
  EXPECT_EQ(panel, FitSplashPicture({48, 32}, ScreenArea().size()));
}

TEST_F(SplashFiles, DialogsShowASplashThroughTheForm) {
  SplashRequest request;
  request.What = SplashRequest::Kind::Image;
  request.File = Picture("small.bmp", {20, 10});
  request.DelayMs = 0;
  QSize shownSize;
  WhenShown<TSplashForm> answer7([&](TSplashForm &shown) {
    shownSize = shown.size();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&shown, &click);
  });
  QtDialogs dialogs;
  // ShowSplash gives no result to check, so the size noted by the handler is the proof that the
  // form appeared. The handler closes it with the right button, which must work as well as the
  // left.
  dialogs.ShowSplash(request);
  EXPECT_EQ(shownSize, QSize(20, 10));
}

}  // namespace
