#pragma once

#include <QImage>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/Platform.h"

// Stands between the running game and the player's platform, at the seams where the outside
// world enters the game: input, dialogs, clock, joystick, the window, the sound device.
//
// Input reaches the game only at message points: what the window hears in between (while
// a dialog is open, while the window is laid out) is held until the next one, so that the
// step in which the game sees an event is the step in which a replay delivers it.
//
// Asked to, it writes everything that crosses into the game as a recording (see
// Headless_Recording.h) for `vnt play --replay`, and keeps the last frame presented.
class PlatformRecorder {
 public:
  // `platform`'s parts must outlive the recorder.
  explicit PlatformRecorder(const Platform &platform);
  ~PlatformRecorder();
  PlatformRecorder(const PlatformRecorder &) = delete;
  PlatformRecorder &operator=(const PlatformRecorder &) = delete;

  // The platform to install: `platform` with the recorder's parts in front.
  const Platform &Seams() const;

  // From now on, writes what comes in to the file `path` (replaced); false with the reason
  // when it cannot be made.
  bool RecordInto(const std::string &path, std::string &error);
  // The loop begins the pass that runs step `step`.
  void PassBegins(int64_t step);
  // The game ended after step `step`: the recording is complete.
  void GameEnded(int64_t step);
  // While the game is paused no message point comes: the input held meanwhile goes to it.
  void DeliverHeld();

  // Keeps the last frame presented (unscaled), for LastFrame.
  bool KeepLastFrame = false;
  const QImage &LastFrame() const;

  class Parts;

 private:
  std::unique_ptr<Parts> parts_;
};
