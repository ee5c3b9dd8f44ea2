/*
 * Replaces a headless platform's clock, input, joystick, window and sound device with parts that
 * answer from a Recording. HeadlessReplay hands over the scripted input and answers, builds the
 * parts and points the current platform at them; its destructor puts the earlier platform back.
 * The parts share one Recording and use up its lists and logs as they are asked, so each answer
 * depends on how many readings came before it. An additional reading of the clock, say, shifts all
 * later ones.
 */
#include "platform/headless/Headless_Replay.h"

#include "platform/Platform_Forward.h"

namespace {

class ReplayClock : public IClock {
 public:
  ReplayClock(HeadlessClock &inner, Recording &recording, std::function<void()> &over)
      : inner_(inner), recording_(recording), over_(over) {}
  // Past the last recorded tick the time stands still at that tick, or at 0 if none was recorded.
  int64_t TickCount() override {
    if (nextTick_ < recording_.Ticks.size()) return last_ = recording_.Ticks[nextTick_++];
    Over();
    return last_;
  }
  // Waits as the headless clock does (for real with --realtime); what the game reads is the
  // recorded time.
  void Sleep(int64_t milliseconds) override { inner_.Sleep(milliseconds); }
  LocalDateTime Now() override {
    if (nextDate_ < recording_.Dates.size()) return recording_.Dates[nextDate_++];
    Over();
    return recording_.Dates.empty() ? DateTimeSince2000(0) : recording_.Dates.back();
  }

 private:
  void Over() {
    // `told_` is set before the call, so a callback that reads the clock does not call itself
    // again. With no callback set it stays false, and one set later is still told.
    if (over_ && !told_) {
      told_ = true;
      over_();
    }
  }

  HeadlessClock &inner_;
  Recording &recording_;
  std::function<void()> &over_;
  size_t nextTick_ = 0;
  size_t nextDate_ = 0;
  int64_t last_ = 0;
  bool told_ = false;
};

class ReplayInput : public IInput {
 public:
  ReplayInput(HeadlessInput &inner, Recording &recording) : inner_(inner), recording_(recording) {}
  void SetSink(IInputSink *sink) override { inner_.SetSink(sink); }
  // A key without a log gets an empty one here and reads as up.
  bool KeyDownDirect(int key) override { return recording_.Direct[key].Next(false); }

 private:
  HeadlessInput &inner_;
  Recording &recording_;
};

class ReplayJoystick : public IJoystick {
 public:
  explicit ReplayJoystick(Recording &recording) : recording_(recording) {}
  bool Read(int joystick, JoystickState &state) override {
    std::optional<JoystickState> read = recording_.Joysticks[joystick].Next(std::nullopt);
    // `state` is left untouched when the joystick is missing.
    if (read) state = *read;
    return read.has_value();
  }

 private:
  Recording &recording_;
};

// The headless window still lays itself out and keeps the frames; the game reads the
// recorded window.
class ReplayWindow : public ForwardingWindow {
 public:
  ReplayWindow(HeadlessWindow &inner, Recording &recording)
      : ForwardingWindow(inner), window_(inner), recording_(recording) {}
  // The headless window's own value serves until the first recorded change. With changes at
  // readings 1 and 5, readings 1 to 4 give the first value and later ones the second.
  bool IsActive() override { return recording_.Active.Next(window_.Active); }
  QSize ClientSize() override { return recording_.Size.Next(window_.Client); }
  int32_t PreferredZoom() override { return recording_.Zoom.Next(window_.Zoom); }
  FullScreenFit PreferredFit() override { return recording_.Fit.Next(window_.Fit); }
  ScreenRoom Room() override { return recording_.Screen.Next(window_.Room()); }

 private:
  HeadlessWindow &window_;
  Recording &recording_;
};

class ReplaySound : public ForwardingSound {
 public:
  ReplaySound(ISoundDevice &inner, Recording &recording)
      : ForwardingSound(inner), recording_(recording) {}
  bool IsPlaying(int32_t index, const CSound &sound) override {
    // The silent device still follows its own time, as it would for the next question.
    bool guess = inner_.IsPlaying(index, sound);
    return recording_.Playing[index].Next(guess);
  }

 private:
  Recording &recording_;
};

}  // namespace

class HeadlessReplay::Parts {
 public:
  Parts(HeadlessPlatform &platform, Recording recorded, std::function<void()> &over)
      : recording(std::move(recorded)),
        readClock(platform.Clock, recording, over),
        input(platform.Input, recording),
        joystick(recording),
        window(platform.Window, recording),
        sound(platform.Sound, recording) {}

  // Must stay the first member: the parts below keep references to it, and members are built in
  // the order of their declaration.
  Recording recording;
  ReplayClock readClock;
  ReplayInput input;
  ReplayJoystick joystick;
  ReplayWindow window;
  ReplaySound sound;
};

HeadlessReplay::HeadlessReplay(HeadlessPlatform &platform, Recording recording)
    : previous_(CurrentPlatform()) {
  // The input and answers must be passed on before the recording is moved into the parts below.
  platform.Input.SetScript(recording.Input);
  platform.Dialogs.Answers.SetAnswers(recording.Answers);
  parts_ = std::make_unique<Parts>(platform, std::move(recording), OnRecordingOver);
  Platform &current = CurrentPlatform();
  current.Clock = &parts_->readClock;
  current.Input = &parts_->input;
  current.Joystick = &parts_->joystick;
  current.Window = &parts_->window;
  current.Sound = &parts_->sound;
}

HeadlessReplay::~HeadlessReplay() {
  // Runs before `parts_` is destroyed, so the current platform no longer points at the parts when
  // they go.
  SetCurrentPlatform(previous_);
}

std::optional<int64_t> HeadlessReplay::EndStep() const {
  return parts_->recording.EndStep;
}
