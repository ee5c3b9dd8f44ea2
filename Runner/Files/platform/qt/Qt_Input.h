#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <bitset>

#include "platform/Input_Gamepad.h"
#include "platform/Platform_Input.h"

class QKeyEvent;
class QMouseEvent;

// Turns the game window's Qt events into the runtime's input handlers. The window calls
// these from its event handlers; a close request must also be refused there.
class QtInput : public IInput {
 public:
  QtInput();
  ~QtInput() override;

  void SetSink(IInputSink *sink) override { sink_ = sink; }
  // The desktop gives no program the keyboard of others: this sees the keys that reach any
  // window of the application (all of them watched from the moment the input exists).
  bool KeyDownDirect(int key) override;

  // Key down with its virtual-key code, then each typed Latin-1 character. A held key
  // repeats its key down, as the game expects; the release half of a repeat is dropped.
  void KeyPressEvent(const QKeyEvent &event);
  void KeyReleaseEvent(const QKeyEvent &event);
  // Position in window pixels. A double click counts as a press.
  void MouseMoveEvent(const QMouseEvent &event);
  // The pointer is at that window pixel, moved or not: the window itself may have moved
  // under it, or another window had it meanwhile. Told to the game when it changed.
  void PointerAt(QPoint at);
  void MousePressEvent(const QMouseEvent &event);
  void MouseReleaseEvent(const QMouseEvent &event);
  void CloseEvent();
  // The game window lost the keyboard: its releases will go to another window, so every
  // key the game holds is let go now.
  void FocusLost();

  // The pad that presses keys as the keyboard does, and how; none by default.
  IGamepad *Gamepad = nullptr;
  void SetGamepadMapping(const GamepadMapping &mapping) { padKeys_.SetMapping(mapping); }
  // Reads the pad and passes on what changed. While the game window does not have the
  // keys, the pad holds none, as the keyboard holds none then.
  void PollGamepad(bool windowActive);

 private:
  IInputSink *sink_ = nullptr;
  KeyEntry keys_;
  GamepadKeys padKeys_;
  QElapsedTimer padClock_;  // when the pad's held keys repeat
  // Watches every key event of the application, whichever window it goes to.
  class KeyWatcher : public QObject {
   public:
    explicit KeyWatcher(QtInput &input) : input_(input) {}

   protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

   private:
    QtInput &input_;
  };
  KeyWatcher watcher_;
  std::bitset<256> held_;
  std::bitset<256> pressedSinceQuery_;
  QPoint pointer_;  // where the game last heard the pointer was
};

// The virtual-key code of a Qt key (Qt::Key), or 0 when the game has none for it. With
// `keypad` the digits and operators are the numeric keypad's. Shifted symbols give the key
// they are on, as on a US keyboard ('!' is the key 1).
int VirtualKeyFromQt(int qtKey, bool keypad);
