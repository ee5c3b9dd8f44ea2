#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform_Window.h"

// A game window without a screen. It is active unless the input script says otherwise,
// and keeps the last frame presented so that the driver can write it out.
class HeadlessWindow : public IGameWindow {
 public:
  bool Active = true;
  // The screen a full-screen window covers.
  QSize Desktop{1024, 768};
  bool FullScreen = false;
  QSize Client{640, 480};
  bool OnTop = false;
  std::string Caption;
  bool CursorVisible = true;

  // Presentations so far, and the last one: the frame as it was then, and where it went.
  int64_t Presentations = 0;
  QImage LastFrame;
  QRect LastTarget;

  bool IsActive() override { return Active; }
  void Layout(bool fullScreen, int width, int height) override;
  void SetStayOnTop(bool onTop) override { OnTop = onTop; }
  QSize ClientSize() override { return Client; }
  void Present(const QImage &frame, const QRect &target) override;
  void SetCaption(const std::string &caption) override { Caption = caption; }
  void SetCursorVisible(bool visible) override { CursorVisible = visible; }

  // The player's choices and the screen they fit, for tests; by default none, so the game's
  // own display holds.
  int32_t Zoom = 1;
  FullScreenFit Fit = FullScreenFit::Off;
  ScreenRoom Screen;
  int32_t PreferredZoom() override { return Zoom; }
  FullScreenFit PreferredFit() override { return Fit; }
  ScreenRoom Room() override { return Screen; }
};
