#pragma once

#include <functional>
#include <memory>

#include "platform/headless/Headless_Platform.h"
#include "platform/headless/Headless_Recording.h"

// Plays a recording back through a headless platform, which it fits with its own parts for
// its lifetime: the recorded input and dialog answers become the platform's scripts, and
// every reading the game makes (clock, date, joystick, the window, keys read directly, the
// sound device) gives what it gave in the recorded run.
class HeadlessReplay {
 public:
  HeadlessReplay(HeadlessPlatform &platform, Recording recording);
  ~HeadlessReplay();
  HeadlessReplay(const HeadlessReplay &) = delete;
  HeadlessReplay &operator=(const HeadlessReplay &) = delete;

  // Called once, when the game reads the clock after the recording's last reading of it:
  // the recorded run ended there (it was cut short), so the replay should end too.
  std::function<void()> OnRecordingOver;
  // The step after which the recorded game ended; none when the recording was cut short.
  std::optional<int64_t> EndStep() const;

  class Parts;

 private:
  std::unique_ptr<Parts> parts_;
  Platform previous_;
};
