#pragma once

#include <QDialog>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

class QMediaPlayer;
class QAudioOutput;
class QVideoWidget;

// The splash window: borderless, black, on top, showing one picture, video or text until
// a key, a click, the close timer or the video's end closes it. Each Show* returns once the
// window has closed, or at once with false when the file gave nothing to show.
class TSplashForm : public QDialog {
 public:
  explicit TSplashForm(QWidget *parent = nullptr);
  ~TSplashForm() override;

  bool ShowImage(const std::string &path, bool fullScreen, int delayMs);
  bool ShowText(const std::string &path, bool fullScreen, int32_t backColor, int delayMs);
  bool ShowVideo(const std::string &path, bool fullScreen, bool loop);

  QLabel ImageView;
  QTextEdit TextView;
  QVideoWidget *VideoPanel = nullptr;  // made anew for each video
  // The game window: a splash not in full screen is centred on its client area, so that one
  // of the game's size covers the game exactly. None, or hidden: the screen's centre.
  QWidget *Over = nullptr;
  QTimer CloseTimer;
  QTimer VideoTimer;  // 100 ms: a finished video loops or closes the window

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  // The panel and the sound output outlive the player that plays into them.
  std::unique_ptr<QVideoWidget> videoPanel_;
  std::unique_ptr<QAudioOutput> audio_;
  std::unique_ptr<QMediaPlayer> player_;
  bool loop_ = false;
  void Place(bool fullScreen, QSize windowed);
  void RunModal(int delayMs);
  void CloseSplash();
  void OnVideoTimer();
  void SetBackColor(const QColor &color);
};
