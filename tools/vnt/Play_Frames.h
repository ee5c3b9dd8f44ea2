#pragma once

#include <cstdint>
#include <string>

class HeadlessWindow;

// Writes the picture of each step of a headless run: the back buffer as it was at the
// last presentation during the step, as DIR/frame-NNNNNN.png (8-bit RGB, unscaled). Step 0
// is everything before step 1; a step that presented nothing writes nothing.
class PlayFrames {
 public:
  PlayFrames(HeadlessWindow &window, std::string folder, int every)
      : window_(window), folder_(std::move(folder)), every_(every) {}

  // Creates the folder; false, with the reason, when it cannot be made.
  bool Open(std::string &error);
  // Called when `step` is over (0 for the start): writes its picture if it has one and is
  // wanted. False, with the reason, when the file cannot be written.
  bool StepOver(int64_t step, std::string &error);

 private:
  HeadlessWindow &window_;
  std::string folder_;
  int every_;
  int64_t written_ = 0;  // presentations already accounted for
};
