#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform_Input.h"
#include "platform/Platform_Keys.h"

class IStore;

// The controls of a pad that can stand for keys: the four directions (the d-pad and the
// left stick together) and the buttons, laid out as a game-controller layer lays them out.
enum class PadControl {
  Up,
  Down,
  Left,
  Right,
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
};
constexpr int PadControlCount = int(PadControl::RightShoulder) + 1;

// One reading of a pad: the buttons held (the directions stand for the d-pad), and the left
// stick from -32768 (left, up) to 32767 (right, down), 0 at rest.
struct GamepadState {
  std::bitset<PadControlCount> Held;
  int StickX = 0;
  int StickY = 0;
};

// The pad is no part of the game's own platform: the input implementations read it at their
// message points, and the game sees only the keys it presses.
class IGamepad {
 public:
  virtual ~IGamepad() = default;
  // The pad in use now; false when none is connected.
  virtual bool Read(GamepadState &state) = 0;
};

// Which key each control of a pad presses (0: none), and whether a pad presses keys at all.
// By default the directions press the arrow keys, A Space, B Enter, X Ctrl, Y Shift, Start
// Enter and Back Escape; the other buttons press nothing.
struct GamepadMapping {
  bool Enabled = true;
  std::array<int, PadControlCount> Keys{};
  GamepadMapping();
};

// The control's name in the store and on the command line ("Up", "A", "LeftShoulder").
const char *PadControlName(PadControl control);
// The control of that name, whatever its case.
std::optional<PadControl> PadControlNamed(std::string_view name);

// The preferences under PreferencesKey: GamepadValue, a number, turns the keys off when it is
// 0; GamepadControlValue (control), an integer key code 1 to 255 (0 for none), maps that
// control. A missing value, or one that is not such a number, keeps the default.
inline constexpr const char *GamepadValue = "Gamepad";
std::string GamepadControlValue(PadControl control);
GamepadMapping ReadGamepadMapping(IStore &store);

// The one way keys enter the game, from the keyboard and from a pad. Each source holds keys
// on its own, and a key goes up in the game when the last source holding it lets go: a pad
// released while a finger still holds the key on the keyboard does not release it, nor the
// reverse. A press always reaches the game, also that of a key held already (a repeat).
// What reaches the game goes to `sink`; with none, the keys held are still followed.
class KeyEntry {
 public:
  enum class Source { Keyboard, Pad };

  void Down(IInputSink *sink, Source source, int key);
  // Also for a key the source was not known to hold (pressed before the game listened).
  void Up(IInputSink *sink, Source source, int key);
  // Lets go of every key the source holds, in key order.
  void UpAll(IInputSink *sink, Source source);
  bool Holds(Source source, int key) const;

 private:
  std::bitset<vk::Count> held_[2];
};

// Turns the readings of a pad into presses and releases of the keys it is mapped to. A key
// that several held controls press (B and Start are both Enter) is pressed once and goes
// up when the last of them is let go.
class GamepadKeys {
 public:
  // How far (of 32767) the stick must lean to press its direction, and how far back it must
  // come to let go: a stick resting a little off its centre presses nothing, and one held
  // near the edge does not flicker. A stick leaning diagonally presses both directions.
  static constexpr int StickPress = 16000;
  static constexpr int StickRelease = 12000;
  // A held key repeats its press, as a held keyboard key does, so that it is held again
  // once the game has cleared its keys (after a dialog, on entering a room).
  static constexpr int64_t RepeatDelayMs = 500;
  static constexpr int64_t RepeatIntervalMs = 40;

  void SetMapping(const GamepadMapping &mapping) { mapping_ = mapping; }
  const GamepadMapping &Mapping() const { return mapping_; }

  // The pad as read at `nowMs` (milliseconds on any steady clock); null when there is none
  // or the game window does not have the keys, which lets go of every key the pad holds.
  // Releases come before presses, each in key order.
  void Update(const GamepadState *state, int64_t nowMs, KeyEntry &keys, IInputSink *sink);

 private:
  // The stick's leaning along one axis, kept between readings.
  void Lean(int value, bool &negative, bool &positive) const;

  GamepadMapping mapping_;
  bool stickUp_ = false, stickDown_ = false, stickLeft_ = false, stickRight_ = false;
  std::bitset<vk::Count> held_;
  std::array<int64_t, vk::Count> nextRepeat_{};
};
