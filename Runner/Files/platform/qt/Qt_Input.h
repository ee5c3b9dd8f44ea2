#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QTimer>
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
  // Position in the screen's pixels, `pixelRatio` of them to a point of the event. A
  // double click counts as a press.
  void MouseMoveEvent(const QMouseEvent &event, double pixelRatio);
  // The pointer is at that window pixel, moved or not: the window itself may have moved
  // under it, or another window had it meanwhile. Told to the game when it changed.
  void PointerAt(QPoint at);
  void MousePressEvent(const QMouseEvent &event);
  void MouseReleaseEvent(const QMouseEvent &event);
  void CloseEvent();
  // The game window lost the keyboard: its releases will go to another window, so every
  // key the game holds is let go now.
  void FocusLost();

  // The pad that presses keys as the keyboard does, and how. It is read at every message
  // point (PollGamepad) and also while the game waits in a dialog or is paused, when no
  // message point comes.
  void UseGamepad(IGamepad *pad, const GamepadMapping &mapping);
  // Reads the pad and passes on what changed, to the game or to the dialog or menu that is
  // up over it (which takes the keys as it takes the keyboard's: Enter its default, Esc
  // cancels). While neither has the keys, the pad holds none, as the keyboard holds none.
  void PollGamepad(bool windowActive);

 private:
  // The pad's keys as Qt key events to the dialog or menu up over the game.
  class DialogKeys : public IInputSink {
   public:
    explicit DialogKeys(QtInput &input) : input_(input) {}
    void KeyDown(int key) override { Send(true, key); }
    void KeyUp(int key) override { Send(false, key); }
    void KeyPress(uint8_t) override {}
    void MouseMove(int, int) override {}
    void MouseDown(MouseButton) override {}
    void MouseUp(MouseButton) override {}
    void CloseRequest() override {}

   private:
    void Send(bool down, int key);
    QtInput &input_;
  };

  IInputSink *sink_ = nullptr;
  IGamepad *gamepad_ = nullptr;
  QTimer padTimer_;
  DialogKeys dialogKeys_{*this};
  // The keys sent to a dialog are the pad's, which KeyDownDirect knows from keys_.
  bool sendingPadKey_ = false;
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
// The Qt key that gives the virtual-key code (the first of several), or 0 when none does.
int QtKeyFromVirtual(int key);
