#include "Forms/TSplashForm.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include "Forms/Form_Screen.h"
#include "Help_Rtf.h"
#include "Runner_Splash.h"
#include "resources/Support_Color.h"

namespace {

constexpr int TextBorder = 20;
constexpr int TextWidth = 640;
constexpr int TextHeight = 480;
constexpr int VideoTick = 100;
// How long a video may take to tell its size before it counts as one we cannot play.
constexpr int VideoOpenMs = 5000;

}  // namespace

TSplashForm::TSplashForm(QWidget *parent) : QDialog(parent), ImageView(this), TextView(this) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAutoFillBackground(true);
  SetBackColor(Qt::black);
  ImageView.setScaledContents(true);
  ImageView.hide();
  TextView.setReadOnly(true);
  TextView.setFrameShape(QFrame::NoFrame);
  TextView.hide();
  // Keys and clicks on any viewer close the window, whichever has the focus.
  for (QObject *viewer : {static_cast<QObject *>(&ImageView), static_cast<QObject *>(&TextView),
                          static_cast<QObject *>(TextView.viewport())})
    viewer->installEventFilter(this);
  CloseTimer.setSingleShot(true);
  connect(&CloseTimer, &QTimer::timeout, this, &TSplashForm::CloseSplash);
  VideoTimer.setInterval(VideoTick);
  connect(&VideoTimer, &QTimer::timeout, this, &TSplashForm::OnVideoTimer);
}

TSplashForm::~TSplashForm() = default;

void TSplashForm::SetBackColor(const QColor &color) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, color);
  palette.setColor(QPalette::Base, color);
  setPalette(palette);
}

void TSplashForm::Place(bool fullScreen, QSize windowed) {
  QRect screen = ScreenArea();
  if (fullScreen) {
    setGeometry(screen);
    return;
  }
  QRect game =
      Over && Over->isVisible() ? QRect(Over->mapToGlobal(QPoint(0, 0)), Over->size()) : screen;
  setGeometry(QRect(CentreIn(game, windowed), windowed));
}

void TSplashForm::RunModal(int delayMs) {
  CloseTimer.stop();
  if (delayMs > 0) {
    CloseTimer.setInterval(delayMs);
    CloseTimer.start();
  }
  exec();
}

bool TSplashForm::ShowImage(const std::string &path, bool fullScreen, int delayMs) {
  QImage picture = LoadSplashPicture(path);
  if (picture.isNull()) return false;
  Place(fullScreen, picture.size());
  ImageView.setPixmap(QPixmap::fromImage(picture));
  ImageView.setGeometry(fullScreen ? FitSplashPicture(picture.size(), size()) : rect());
  ImageView.show();
  RunModal(delayMs);
  ImageView.hide();
  ImageView.clear();
  return true;
}

bool TSplashForm::ShowText(const std::string &path, bool fullScreen, int32_t backColor,
                           int delayMs) {
  std::optional<QByteArray> bytes = ReadSplashFile(path);
  if (!bytes) return false;
  ReadRichText(bytes->toStdString(), *TextView.document());
  TextView.document()->setDocumentMargin(TextBorder);
  TextView.moveCursor(QTextCursor::Start);
  SetBackColor(ColorToQColor(backColor));
  Place(fullScreen, QSize(TextWidth, TextHeight));
  TextView.setGeometry(rect());
  TextView.show();
  TextView.setFocus();
  RunModal(delayMs);
  SetBackColor(Qt::black);
  TextView.hide();
  TextView.clear();
  return true;
}

bool TSplashForm::ShowVideo(const std::string &path, bool fullScreen, bool loop) {
  loop_ = loop;
  player_.reset();
  audio_.reset();
  // A panel that showed one video shows nothing of the next (its renderer does not come
  // back once the window has hidden): each video has a panel of its own.
  videoPanel_ = std::make_unique<QVideoWidget>(this);
  VideoPanel = videoPanel_.get();
  VideoPanel->installEventFilter(this);
  VideoPanel->hide();
  player_ = std::make_unique<QMediaPlayer>();
  // The media backend ends the process when asked to play sound with no device to play it
  // on: without one the video plays silent.
  if (!QMediaDevices::defaultAudioOutput().isNull()) {
    audio_ = std::make_unique<QAudioOutput>();
    player_->setAudioOutput(audio_.get());
  }
  player_->setVideoOutput(VideoPanel);

  // The video's own size is known once the backend has read far enough into the file.
  QEventLoop opening;
  QTimer giveUp;
  giveUp.setSingleShot(true);
  connect(&giveUp, &QTimer::timeout, &opening, &QEventLoop::quit);
  QSize videoSize;
  auto found = [&](QSize size) {
    if (videoSize.isEmpty() && !size.isEmpty()) {
      videoSize = size;
      opening.quit();
    }
  };
  auto sizeKnown = [&] { found(player_->metaData().value(QMediaMetaData::Resolution).toSize()); };
  connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &opening,
          [&](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::NoMedia ||
                status == QMediaPlayer::EndOfMedia) {
              opening.quit();
              return;
            }
            sizeKnown();
            // The backend tells the size only with the first frame: playing starts here,
            // a moment before the window shows.
            if (status == QMediaPlayer::LoadedMedia && videoSize.isEmpty()) {
              if (player_->hasVideo())
                player_->play();
              else
                opening.quit();
            }
          });
  connect(player_.get(), &QMediaPlayer::errorOccurred, &opening, &QEventLoop::quit);
  connect(player_.get(), &QMediaPlayer::metaDataChanged, &opening, sizeKnown);
  // The sink holds its lock while it tells of a frame: the size comes from the frame.
  connect(VideoPanel->videoSink(), &QVideoSink::videoFrameChanged, &opening,
          [&](const QVideoFrame &frame) { found(frame.size()); });
  player_->setSource(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
  if (player_->error() == QMediaPlayer::NoError &&
      player_->mediaStatus() != QMediaPlayer::InvalidMedia) {
    sizeKnown();
    if (videoSize.isEmpty()) {
      giveUp.start(VideoOpenMs);
      opening.exec();
    }
  }
  player_->disconnect(&opening);
  VideoPanel->videoSink()->disconnect(&opening);
  if (videoSize.isEmpty() || player_->error() != QMediaPlayer::NoError) {
    CloseSplash();
    return false;
  }

  Place(fullScreen, videoSize);
  VideoPanel->setGeometry(fullScreen ? FitSplashPicture(videoSize, size()) : rect());
  VideoPanel->show();
  player_->play();
  VideoTimer.start();
  RunModal(0);
  VideoPanel->hide();
  return true;
}

void TSplashForm::OnVideoTimer() {
  if (!player_ || player_->playbackState() == QMediaPlayer::PlayingState) return;
  if (loop_ && player_->error() == QMediaPlayer::NoError) {
    player_->setPosition(0);
    player_->play();
  } else {
    CloseSplash();
  }
}

void TSplashForm::CloseSplash() {
  CloseTimer.stop();
  VideoTimer.stop();
  if (player_) {
    player_->stop();
    player_->setSource(QUrl());
  }
  if (isVisible()) done(QDialog::Accepted);
}

bool TSplashForm::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
    CloseSplash();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TSplashForm::keyPressEvent(QKeyEvent *) {
  CloseSplash();
}

void TSplashForm::mousePressEvent(QMouseEvent *) {
  CloseSplash();
}
