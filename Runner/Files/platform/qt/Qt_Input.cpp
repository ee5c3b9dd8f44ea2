/*
 * Feeds the game's input sink from the window's events and from a polled gamepad, and answers
 * direct questions about which keys are down. Keyboard and pad share keys_, which records the
 * holder of a key by source, so one source can be released without the other. KeyWatcher
 * separately filters the whole application's key events into held_ and pressedSinceQuery_, which
 * KeyDownDirect reads together with the pad's keys. While a modal dialog or popup is up, pad keys
 * go there as made-up Qt key events instead of to the game. Until a sink is set, the window's key
 * and mouse events are dropped.
 */
#include "platform/qt/Qt_Input.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/Platform.h"
#include "platform/Platform_Keys.h"

namespace {

struct KeyPair {
  int Qt;
  int Virtual;
};

// Searched in both directions, so order matters where several Qt keys share a code: the reverse
// search takes the first. Enter therefore gives Key_Return and Tab gives Key_Tab, not Key_Backtab.
// The digit codes paired with symbols here are not reached in reverse, because QtKeyFromVirtual
// handles digits before it looks at the table.
constexpr KeyPair QtKeyCodes[] = {
    {Qt::Key_Backspace, vk::Backspace},
    {Qt::Key_Tab, vk::Tab},
    {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Return, vk::Enter},
    {Qt::Key_Enter, vk::Enter},
    {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Control},
    {Qt::Key_Alt, vk::Alt},
    {Qt::Key_AltGr, vk::RightAlt},
    {Qt::Key_Pause, vk::Pause},
    {Qt::Key_CapsLock, vk::CapsLock},
    {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},
    {Qt::Key_PageUp, vk::PageUp},
    {Qt::Key_PageDown, vk::PageDown},
    {Qt::Key_End, vk::End},
    {Qt::Key_Home, vk::Home},
    {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, vk::Right},
    {Qt::Key_Down, vk::Down},
    {Qt::Key_Print, vk::PrintScreen},
    {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete},
    {Qt::Key_Meta, vk::LeftSuper},
    {Qt::Key_Super_L, vk::LeftSuper},
    {Qt::Key_Super_R, vk::RightSuper},
    {Qt::Key_Menu, vk::Menu},
    {Qt::Key_NumLock, vk::NumLock},
    {Qt::Key_ScrollLock, vk::ScrollLock},
    // Symbols, by the key they are on.
    {Qt::Key_Exclam, vk::Digit0 + 1},
    {Qt::Key_At, vk::Digit0 + 2},
    {Qt::Key_NumberSign, vk::Digit0 + 3},
    {Qt::Key_Dollar, vk::Digit0 + 4},
    {Qt::Key_Percent, vk::Digit0 + 5},
    {Qt::Key_AsciiCircum, vk::Digit0 + 6},
    {Qt::Key_Ampersand, vk::Digit0 + 7},
    {Qt::Key_ParenLeft, vk::Digit0 + 9},
    {Qt::Key_ParenRight, vk::Digit0},
    {Qt::Key_Semicolon, vk::Semicolon},
    {Qt::Key_Colon, vk::Semicolon},
    {Qt::Key_Equal, vk::Equals},
    {Qt::Key_Plus, vk::Equals},
    {Qt::Key_Comma, vk::Comma},
    {Qt::Key_Less, vk::Comma},
    {Qt::Key_Minus, vk::Minus},
    {Qt::Key_Underscore, vk::Minus},
    {Qt::Key_Period, vk::Period},
    {Qt::Key_Greater, vk::Period},
    {Qt::Key_Slash, vk::Slash},
    {Qt::Key_Question, vk::Slash},
    {Qt::Key_QuoteLeft, vk::Backquote},
    {Qt::Key_AsciiTilde, vk::Backquote},
    {Qt::Key_BracketLeft, vk::BracketLeft},
    {Qt::Key_BraceLeft, vk::BracketLeft},
    {Qt::Key_Backslash, vk::Backslash},
    {Qt::Key_Bar, vk::Backslash},
    {Qt::Key_BracketRight, vk::BracketRight},
    {Qt::Key_BraceRight, vk::BracketRight},
    {Qt::Key_Apostrophe, vk::Quote},
    {Qt::Key_QuoteDbl, vk::Quote},
    {Qt::Key_Asterisk, vk::Digit0 + 8},
};

// Searched before QtKeyCodes when the key is on the keypad, since the same Qt keys stand there for
// the main keyboard: Key_Plus is Add here but Equals there.
constexpr KeyPair QtKeypadKeyCodes[] = {
    {Qt::Key_Asterisk, vk::Multiply}, {Qt::Key_Plus, vk::Add},      {Qt::Key_Minus, vk::Subtract},
    {Qt::Key_Period, vk::Decimal},    {Qt::Key_Comma, vk::Decimal}, {Qt::Key_Slash, vk::Divide},
};

// Leaves `button` unset when it returns false, so callers must test the result before using it.
bool ButtonFromQt(Qt::MouseButton qtButton, MouseButton &button) {
  switch (qtButton) {
    case Qt::LeftButton:
      button = MouseButton::Left;
      return true;
    case Qt::RightButton:
      button = MouseButton::Right;
      return true;
    case Qt::MiddleButton:
      button = MouseButton::Middle;
      return true;
    default:
      return false;
  }
}

}  // namespace

// Digits, letters and function keys are runs of consecutive codes and are moved by their offset:
// Key_5 gives Digit0 + 5, or Numpad0 + 5 with `keypad`. A keypad key missing from the keypad
// table, such as Enter, falls through to the general one.
int VirtualKeyFromQt(int qtKey, bool keypad) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return (keypad ? vk::Numpad0 : vk::Digit0) + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return vk::A + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::F1 + (qtKey - Qt::Key_F1);
  if (keypad)
    for (const KeyPair &pair : QtKeypadKeyCodes)
      if (pair.Qt == qtKey) return pair.Virtual;
  for (const KeyPair &pair : QtKeyCodes)
    if (pair.Qt == qtKey) return pair.Virtual;
  return 0;
}

int QtKeyFromVirtual(int key) {
  if (key >= vk::A && key < vk::A + 26) return Qt::Key_A + (key - vk::A);
  if (key >= vk::Digit0 && key <= vk::Digit0 + 9) return Qt::Key_0 + (key - vk::Digit0);
  if (key >= vk::F1 && key < vk::F1 + 24) return Qt::Key_F1 + (key - vk::F1);
  for (const KeyPair &pair : QtKeyCodes)
    if (pair.Virtual == key) return pair.Qt;
  return 0;
}

// The filter goes on the application object, so that object must exist before the input does for
// KeyDownDirect to see the keyboard.
QtInput::QtInput() : watcher_(*this) {
  padClock_.start();
  if (QCoreApplication *application = QCoreApplication::instance())
    application->installEventFilter(&watcher_);
}

QtInput::~QtInput() {
  if (QCoreApplication *application = QCoreApplication::instance())
    application->removeEventFilter(&watcher_);
}

// An event may pass the filter once for each widget it propagates to; noting a key down or
// up twice changes nothing.
bool QtInput::KeyWatcher::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // A key made up by DialogKeys would otherwise be noted as a keyboard key, while keys_
      // already has it as the pad's.
      if (input_.sendingPadKey_) break;
      const auto *keyEvent = static_cast<const QKeyEvent *>(event);
      int key =
          VirtualKeyFromQt(keyEvent->key(), keyEvent->modifiers().testFlag(Qt::KeypadModifier));
      // Both bitsets hold 256 bits, and set() throws beyond them; code 0 means the key has no
      // virtual-key code.
      if (key <= 0 || key > 255) break;
      if (event->type() == QEvent::KeyPress) {
        input_.held_.set(size_t(key));
        input_.pressedSinceQuery_.set(size_t(key));
      } else if (!keyEvent->isAutoRepeat()) {
        // Auto-repeat may send release and press pairs while the key is still down; only the real
        // release clears it.
        input_.held_.reset(size_t(key));
      }
      break;
    }
    case QEvent::ApplicationDeactivate:
      // Releases that happen elsewhere never arrive.
      input_.held_.reset();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// A tap that begins and ends between two calls is still reported, once: the press stays in
// pressedSinceQuery_ after held_ is cleared, so the first call gives true and the next false. A
// key still held keeps giving true through held_.
bool QtInput::KeyDownDirect(int key) {
  if (key < 1 || key > 255) return false;
  bool down = held_.test(size_t(key)) || pressedSinceQuery_.test(size_t(key)) ||
              keys_.Holds(KeyEntry::Source::Pad, key);
  pressedSinceQuery_.reset(size_t(key));
  return down;
}

void QtInput::KeyPressEvent(const QKeyEvent &event) {
  if (!sink_) return;
  int key = VirtualKeyFromQt(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
  // The key down goes out before its characters. A key without a code can still type, and a
  // character above 0xFF is left out because KeyPress takes one byte.
  if (key) keys_.Down(sink_, KeyEntry::Source::Keyboard, key);
  for (QChar c : event.text())
    if (c.unicode() <= 0xFF) sink_->KeyPress(uint8_t(c.unicode()));
}

void QtInput::KeyReleaseEvent(const QKeyEvent &event) {
  if (!sink_ || event.isAutoRepeat()) return;
  int key = VirtualKeyFromQt(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
  if (key) keys_.Up(sink_, KeyEntry::Source::Keyboard, key);
}

void QtInput::FocusLost() {
  // The pad's keys stay as they are; PollGamepad lets go of them when it finds the window
  // inactive.
  keys_.UpAll(sink_, KeyEntry::Source::Keyboard);
}

void QtInput::UseGamepad(IGamepad *pad, const GamepadMapping &mapping) {
  gamepad_ = pad;
  padKeys_.SetMapping(mapping);
  // Often enough for a pad, which no one taps faster than this.
  padTimer_.setInterval(16);
  // The timer is a member, so it stops with this object and the captured `this` does not outlive
  // it.
  QObject::connect(&padTimer_, &QTimer::timeout, [this] { PollGamepad(GameWindowActive()); });
  padTimer_.start();
}

void QtInput::PollGamepad(bool windowActive) {
  if (!gamepad_) return;
  // With a dialog or menu up, it is enough that some window of the application is active;
  // otherwise the game window itself must be.
  bool toDialog = QApplication::activeModalWidget() || QApplication::activePopupWidget();
  bool active = toDialog ? QApplication::activeWindow() != nullptr : windowActive;
  GamepadState state;
  bool connected = active && gamepad_->Read(state);
  // A null state stands for an unplugged pad as well as for lost focus, so both release the keys
  // in the same way. The elapsed time lets held keys repeat.
  padKeys_.Update(connected ? &state : nullptr, padClock_.elapsed(), keys_,
                  toDialog ? &dialogKeys_ : sink_);
}

void QtInput::DialogKeys::Send(bool down, int key) {
  int qtKey = QtKeyFromVirtual(key);
  // A popup is tried before a modal dialog, as a menu can be open on top of one and then takes the
  // keys.
  QWidget *target = QApplication::activePopupWidget();
  if (!target) target = QApplication::activeModalWidget();
  if (!qtKey || !target) return;
  // The key goes where the keyboard's would: the widget with the focus in that window.
  QWidget *focus = QApplication::focusWidget();
  if (focus && focus->window() == target->window()) target = focus;
  // Widgets that take typed input read the event's text, not only its key. Space, digits and
  // letters use the virtual-key code as the character code, and letters come out in lower case
  // since no Shift is sent.
  QString text;
  if (key == vk::Enter) text = "\r";
  if (key == vk::Escape) text = QChar(27);
  if (key == vk::Space || (key >= vk::Digit0 && key <= vk::Digit0 + 9) ||
      (key >= vk::A && key < vk::A + 26))
    text = QChar(key).toLower();
  QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
  // sendEvent delivers before it returns, so KeyWatcher sees the event while the flag is set.
  input_.sendingPadKey_ = true;
  QCoreApplication::sendEvent(target, &event);
  input_.sendingPadKey_ = false;
}

void QtInput::MouseMoveEvent(const QMouseEvent &event, double pixelRatio) {
  if (!sink_) return;
  // Scaled before rounding, so no precision is lost: 100.5 at a ratio of 2 is pixel 201. Keeping
  // the result lets PointerAt stay silent about a position already told.
  pointer_ = (event.position() * pixelRatio).toPoint();
  sink_->MouseMove(pointer_.x(), pointer_.y());
}

void QtInput::PointerAt(QPoint at) {
  if (!sink_ || at == pointer_) return;
  pointer_ = at;
  sink_->MouseMove(at.x(), at.y());
}

void QtInput::MousePressEvent(const QMouseEvent &event) {
  MouseButton button;
  // Buttons other than left, right and middle are dropped.
  if (sink_ && ButtonFromQt(event.button(), button)) sink_->MouseDown(button);
}

void QtInput::MouseReleaseEvent(const QMouseEvent &event) {
  MouseButton button;
  if (sink_ && ButtonFromQt(event.button(), button)) sink_->MouseUp(button);
}

void QtInput::CloseEvent() {
  if (sink_) sink_->CloseRequest();
}
