/*
 * Wraps the parts of a platform so that what the outside world tells the game can be written to a
 * file. Input takes the longest path: the platform calls the gate as its sink, the gate holds or
 * delivers each event, and on delivery the log stamps it with pass and message point before the
 * game's sink gets it. The other wrappers ask the real part first, write its answer and hand the
 * same answer back. They share one log, which drops lines while no file is open, so the game is
 * served alike with and without a recording. PassBegins must come before a pass's message points,
 * since it restarts their numbering.
 */
#include "platform/Platform_Record.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "platform/Platform_Forward.h"
#include "platform/headless/Headless_Recording.h"

namespace {

// The recording file, and where in the run the game is, so that each input event is
// written with the step (and message point) at which the game sees it.
class RecordingLog {
 public:
  ~RecordingLog() {
    if (file_) std::fclose(file_);
  }

  // On failure file_ stays null, so later writes do nothing and the game can run on unrecorded.
  // The header is flushed at once, so even a run that dies in its first pass leaves a file that
  // starts properly.
  bool Open(const std::string &path, std::string &error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
      error = "cannot write the recording " + path + ": " + std::strerror(errno);
      return false;
    }
    Write(recording_line::Header());
    Flush();
    return true;
  }
  bool On() const { return file_ != nullptr; }
  void Write(const std::string &line) {
    if (!file_) return;
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
  }
  // Each pass ends up in the file, so a run that crashes leaves a recording of all but its
  // last moments.
  void Flush() {
    if (file_) std::fflush(file_);
  }

  // A game starts (or restarts): it counts message points afresh.
  void GameStarts() {
    // Input still waiting belongs to the game before the restart, so it is written with its old
    // numbers before the count goes back to 0.
    WriteHeldBack();
    point_ = 0;
    passStart_ = false;
  }
  void PointBegins() {
    // Another point in the same pass proves that the previous one was not the last, so its input
    // keeps the step and point it was stamped with.
    WriteHeldBack();
    ++point_;
  }
  void PassBegins(int64_t step) {
    // The last message point of a pass and the first of the next come with nothing of the
    // game in between, so what came at the former is written as the next step's input: the
    // form that input scripts use.
    for (InputEvent &event : heldBack_) {
      event.Step = int(step);
      event.Point = 0;
      Write(InputLine(event));
    }
    heldBack_.clear();
    pass_ = step;
    point_ = 0;
    passStart_ = true;
    Flush();
  }
  // Stamps the event with the current pass and point and writes it now or later. In pass 7, input
  // at the first point is written at once as step 7, point 0. Input at the second gets point 2 and
  // waits: a third point writes it as step 7, point 2, while PassBegins(8) turns it into step 8,
  // point 0. After a restart within the pass passStart_ is false, so the first point counts as 1
  // and its input waits too.
  void Input(InputEvent event) {
    // Without a file nothing may be put into heldBack_, or input from before the recording would
    // turn up in it.
    if (!file_) return;
    event.Step = int(pass_);
    event.Point = point_ == 1 && passStart_ ? 0 : point_;
    if (event.Point == 0)
      Write(InputLine(event));
    else
      heldBack_.push_back(event);
  }
  void GameEnded(int64_t step) {
    // No further pass will take over the waiting input, so it keeps its own step and point and
    // must come before the end line.
    WriteHeldBack();
    Write(recording_line::End(step));
    Flush();
  }

 private:
  void WriteHeldBack() {
    for (const InputEvent &event : heldBack_) Write(InputLine(event));
    heldBack_.clear();
  }

  std::FILE *file_ = nullptr;
  int64_t pass_ = 0;
  int point_ = 0;
  // No game started since the pass began: its first message point is the one before the
  // step, where input scripts deliver a step's input.
  bool passStart_ = false;
  // Input that came at a message point after the pass's first, until it is known whether
  // that point was the pass's last.
  std::vector<InputEvent> heldBack_;
};

InputEvent Event(InputEventKind kind, int code = 0) {
  InputEvent event;
  event.Kind = kind;
  event.Code = code;
  return event;
}

InputEvent MouseEvent(InputEventKind kind, MouseButton button) {
  InputEvent event = Event(kind);
  event.Button = button;
  return event;
}

// Holds the window's input until a message point and records it as the game gets it.
class GateInput : public IInput, public IInputSink {
 public:
  GateInput(IInput &inner, RecordingLog &log) : inner_(inner), log_(log) {}

  // The gate puts itself in front of the game's sink, and a null sink is passed on as null so that
  // the platform stops delivering.
  void SetSink(IInputSink *sink) override {
    sink_ = sink;
    // Events held for the previous sink must not reach the new one.
    held_.clear();
    inner_.SetSink(sink ? this : nullptr);
    if (sink) log_.GameStarts();
  }
  // The one input call that does not wait for a message point: the game asks for the state and
  // gets the answer immediately. Readings are kept apart by key, and Note is reached only while a
  // file is open, so queries made before that leave the reading log untouched.
  bool KeyDownDirect(int key) override {
    bool down = inner_.KeyDownDirect(key);
    ReadingLog<bool> &reading = direct_[key];
    if (log_.On() && reading.Note(down))
      log_.Write(recording_line::Direct(key, reading.Reads(), down));
    return down;
  }

  void KeyDown(int key) override { Arrive(Event(InputEventKind::KeyDown, key)); }
  void KeyUp(int key) override { Arrive(Event(InputEventKind::KeyUp, key)); }
  void KeyPress(uint8_t character) override { Arrive(Event(InputEventKind::Char, character)); }
  void MouseMove(int x, int y) override {
    InputEvent event = Event(InputEventKind::MouseMove);
    event.X = x;
    event.Y = y;
    Arrive(event);
  }
  void MouseDown(MouseButton button) override {
    Arrive(MouseEvent(InputEventKind::MouseDown, button));
  }
  void MouseUp(MouseButton button) override { Arrive(MouseEvent(InputEventKind::MouseUp, button)); }
  void CloseRequest() override { Arrive(Event(InputEventKind::Close)); }

  // A message point: what was held comes first, then what the platform hears during it.
  template <class Process>
  void AtPoint(Process process) {
    // The log must move to the new point first, because the held events delivered next are stamped
    // with it.
    log_.PointBegins();
    // A depth rather than a flag, since game code called from a handler may process messages
    // itself. When that inner point ends, the depth drops from 2 to 1 and the outer point still
    // delivers directly.
    ++depth_;
    DeliverHeld();
    process();
    --depth_;
  }
  void DeliverHeld() {
    std::vector<InputEvent> held;
    // Taking the list out first means that a handler which reaches another message point finds
    // held_ empty. The events are then not delivered twice, and the list being walked cannot
    // change.
    held.swap(held_);
    for (const InputEvent &event : held) Deliver(event);
  }

 private:
  // Inside a message point an event goes straight to the game; outside one it waits in held_ for
  // the next AtPoint or DeliverHeld.
  void Arrive(const InputEvent &event) {
    if (depth_ > 0)
      Deliver(event);
    else
      held_.push_back(event);
  }
  void Deliver(const InputEvent &event) {
    if (!sink_) return;
    // Logged before the game reacts: the handler may process messages or restart the game, which
    // changes the point the log would stamp.
    log_.Input(event);
    DeliverInputEvent(*sink_, event);
  }

  IInput &inner_;
  RecordingLog &log_;
  IInputSink *sink_ = nullptr;
  int depth_ = 0;
  std::vector<InputEvent> held_;
  std::map<int, ReadingLog<bool>> direct_;
};

// Turns each processing of messages into a message point of the gate, with the real pump running
// inside it, so that events it raises are delivered during the call.
class GatePump : public IMessagePump {
 public:
  GatePump(IMessagePump &inner, GateInput &input) : inner_(inner), input_(input) {}
  void ProcessMessages() override {
    input_.AtPoint([this] { inner_.ProcessMessages(); });
  }
  void ProcessMessagesAwaitingInput() override {
    input_.AtPoint([this] { inner_.ProcessMessagesAwaitingInput(); });
  }

 private:
  IMessagePump &inner_;
  GateInput &input_;
};

class RecordingClock : public IClock {
 public:
  RecordingClock(IClock &inner, RecordingLog &log) : inner_(inner), log_(log) {}
  // Each query gets a line of its own, even when the value repeats, unlike the readings that go
  // through a ReadingLog.
  int64_t TickCount() override {
    int64_t ticks = inner_.TickCount();
    log_.Write(recording_line::Tick(ticks));
    return ticks;
  }
  // Gives the game no value, so there is nothing to record.
  void Sleep(int64_t milliseconds) override { inner_.Sleep(milliseconds); }
  LocalDateTime Now() override {
    LocalDateTime moment = inner_.Now();
    log_.Write(recording_line::Date(moment));
    return moment;
  }

 private:
  IClock &inner_;
  RecordingLog &log_;
};

class RecordingJoystick : public IJoystick {
 public:
  RecordingJoystick(IJoystick &inner, RecordingLog &log) : inner_(inner), log_(log) {}
  bool Read(int joystick, JoystickState &state) override {
    bool present = inner_.Read(joystick, state);
    // A joystick that cannot be read is noted as an empty optional, so its coming and going are
    // readings too and whatever `state` holds then is left out.
    std::optional<JoystickState> seen;
    if (present) seen = state;
    ReadingLog<std::optional<JoystickState>> &reading = sticks_[joystick];
    if (log_.On() && reading.Note(seen))
      log_.Write(recording_line::Joystick(joystick, reading.Reads(), seen));
    return present;
  }

 private:
  IJoystick &inner_;
  RecordingLog &log_;
  std::map<int, ReadingLog<std::optional<JoystickState>>> sticks_;
};

class RecordingWindow : public ForwardingWindow {
 public:
  RecordingWindow(IGameWindow &inner, RecordingLog &log, const bool &keepFrame)
      : ForwardingWindow(inner), log_(log), keepFrame_(keepFrame) {}
  bool IsActive() override {
    bool active = inner_.IsActive();
    if (log_.On() && active_.Note(active))
      log_.Write(recording_line::Active(active_.Reads(), active));
    return active;
  }
  QSize ClientSize() override {
    QSize size = inner_.ClientSize();
    if (log_.On() && size_.Note(size)) log_.Write(recording_line::Size(size_.Reads(), size));
    return size;
  }
  // The player's zoom and the screen decide where a mouse position lands in the game.
  int32_t PreferredZoom() override {
    int32_t zoom = inner_.PreferredZoom();
    if (log_.On() && zoom_.Note(zoom)) log_.Write(recording_line::Zoom(zoom_.Reads(), zoom));
    return zoom;
  }
  FullScreenFit PreferredFit() override {
    FullScreenFit fit = inner_.PreferredFit();
    if (log_.On() && fit_.Note(fit)) log_.Write(recording_line::Fit(fit_.Reads(), fit));
    return fit;
  }
  ScreenRoom Room() override {
    ScreenRoom room = inner_.Room();
    if (log_.On() && screen_.Note(room)) log_.Write(recording_line::Screen(screen_.Reads(), room));
    return room;
  }
  void Present(const QImage &frame, const QRect &target) override {
    // Shared, not copied: the back buffer detaches from it when it is next drawn on.
    if (keepFrame_) LastFrame = frame;
    inner_.Present(frame, target);
  }
  QImage LastFrame;

 private:
  RecordingLog &log_;
  // A reference to the recorder's KeepLastFrame, not a copy, so switching it during the run takes
  // effect at the next Present.
  const bool &keepFrame_;
  ReadingLog<bool> active_;
  ReadingLog<QSize> size_;
  ReadingLog<int32_t> zoom_;
  ReadingLog<FullScreenFit> fit_;
  ReadingLog<ScreenRoom> screen_;
};

// Of the sound calls only IsPlaying tells the game something, so it alone is overridden; the
// others pass through the base class.
class RecordingSound : public ForwardingSound {
 public:
  RecordingSound(ISoundDevice &inner, RecordingLog &log) : ForwardingSound(inner), log_(log) {}
  bool IsPlaying(int32_t index, const CSound &sound) override {
    bool playing = inner_.IsPlaying(index, sound);
    ReadingLog<bool> &reading = playing_[index];
    if (log_.On() && reading.Note(playing))
      log_.Write(recording_line::Playing(index, reading.Reads(), playing));
    return playing;
  }

 private:
  RecordingLog &log_;
  std::map<int, ReadingLog<bool>> playing_;
};

DialogAnswer Answer(DialogAnswerKind kind, std::string text = "", int number = 0) {
  DialogAnswer answer;
  answer.Kind = kind;
  answer.Text = std::move(text);
  answer.Number = number;
  return answer;
}

// Each answer in the form of a dialog script.
class RecordingDialogs : public IDialogs {
 public:
  RecordingDialogs(IDialogs &inner, RecordingLog &log) : inner_(inner), log_(log) {}

  bool ShowQuestion(const std::string &text) override {
    bool yes = inner_.ShowQuestion(text);
    Note(Answer(yes ? DialogAnswerKind::Yes : DialogAnswerKind::No));
    return yes;
  }
  void ShowMessage(const std::string &text) override {
    inner_.ShowMessage(text);
    Note(Answer(DialogAnswerKind::Ok));
  }
  ErrorChoice ShowError(const std::string &text, bool canIgnore) override {
    ErrorChoice choice = inner_.ShowError(text, canIgnore);
    // Any choice other than Ignore is written as Abort.
    Note(
        Answer(choice == ErrorChoice::Ignore ? DialogAnswerKind::Ignore : DialogAnswerKind::Abort));
    return choice;
  }
  // Returns nothing to the game and, unlike ShowMessage, leaves no line in the recording;
  // ShowSplash does the same.
  void ShowGameInformation(const CGameInformation &information) override {
    inner_.ShowGameInformation(information);
  }
  std::optional<std::string> AskText(const std::string &prompt,
                                     const std::string &initial) override {
    std::optional<std::string> text = inner_.AskText(prompt, initial);
    Note(text ? Answer(DialogAnswerKind::Text, *text) : Answer(DialogAnswerKind::Cancel));
    return text;
  }
  std::optional<int32_t> AskColor(int32_t initial) override {
    std::optional<int32_t> color = inner_.AskColor(initial);
    Note(color ? Answer(DialogAnswerKind::Color, "", *color) : Answer(DialogAnswerKind::Cancel));
    return color;
  }
  std::optional<std::string> AskFileName(bool save, const std::string &filter,
                                         const std::string &initialName) override {
    std::optional<std::string> name = inner_.AskFileName(save, filter, initialName);
    Note(name ? Answer(DialogAnswerKind::File, *name) : Answer(DialogAnswerKind::Cancel));
    return name;
  }
  int ShowMenu(const std::string &items) override {
    int chosen = inner_.ShowMenu(items);
    // A negative result means that no item was chosen; 0 is a valid item.
    Note(chosen >= 0 ? Answer(DialogAnswerKind::Menu, "", chosen)
                     : Answer(DialogAnswerKind::Cancel));
    return chosen;
  }
  std::string ShowHighscores(const ScoreTableView &table) override {
    std::string name = inner_.ShowHighscores(table);
    // Only a score that entered the table asks for a name.
    if (table.NewPlace >= 0) Note(Answer(DialogAnswerKind::Name, name));
    return name;
  }
  void ShowSplash(const SplashRequest &request) override { inner_.ShowSplash(request); }

 private:
  void Note(const DialogAnswer &answer) { log_.Write(DialogAnswerLine(answer)); }

  IDialogs &inner_;
  RecordingLog &log_;
};

}  // namespace

// Owns the log, the wrappers and the platform made of them. `seams` starts as a copy of the given
// platform, and each part that exists is replaced by its wrapper, so a missing part stays null and
// one without a wrapper is used directly. `seams` points into this object, which therefore must
// not be moved or copied.
class PlatformRecorder::Parts {
 public:
  Parts(const Platform &platform, const bool &keepFrame) : seams(platform) {
    if (platform.Input) {
      input.emplace(*platform.Input, log);
      seams.Input = &*input;
      // The pump's wrapper needs the gate to open message points, so without input the platform's
      // own pump stays in place.
      if (platform.MessagePump) {
        pump.emplace(*platform.MessagePump, *input);
        seams.MessagePump = &*pump;
      }
    }
    if (platform.Clock) seams.Clock = &clock.emplace(*platform.Clock, log);
    if (platform.Joystick) seams.Joystick = &joystick.emplace(*platform.Joystick, log);
    if (platform.Window) seams.Window = &window.emplace(*platform.Window, log, keepFrame);
    if (platform.Sound) seams.Sound = &sound.emplace(*platform.Sound, log);
    if (platform.Dialogs) seams.Dialogs = &dialogs.emplace(*platform.Dialogs, log);
  }

  // Declared first so that it is built before the wrappers that refer to it and destroyed after
  // them.
  RecordingLog log;
  Platform seams;
  std::optional<GateInput> input;
  std::optional<GatePump> pump;
  std::optional<RecordingClock> clock;
  std::optional<RecordingJoystick> joystick;
  std::optional<RecordingWindow> window;
  std::optional<RecordingSound> sound;
  std::optional<RecordingDialogs> dialogs;
};

PlatformRecorder::PlatformRecorder(const Platform &platform)
    : parts_(std::make_unique<Parts>(platform, KeepLastFrame)) {}

// Defined here because the unique_ptr can delete Parts only where that class is complete.
PlatformRecorder::~PlatformRecorder() = default;

const Platform &PlatformRecorder::Seams() const {
  return parts_->seams;
}

bool PlatformRecorder::RecordInto(const std::string &path, std::string &error) {
  return parts_->log.Open(path, error);
}

void PlatformRecorder::PassBegins(int64_t step) {
  parts_->log.PassBegins(step);
}

void PlatformRecorder::GameEnded(int64_t step) {
  parts_->log.GameEnded(step);
}

// Opens no new message point, so the events carry the last one's number. If pass 7 has had two
// points, they get point 2, wait in the log and become input of step 8 when that pass begins.
void PlatformRecorder::DeliverHeld() {
  if (parts_->input) parts_->input->DeliverHeld();
}

const QImage &PlatformRecorder::LastFrame() const {
  // Stands in when the platform has no window, so that the returned reference is valid in either
  // case.
  static const QImage none;
  return parts_->window ? parts_->window->LastFrame : none;
}
