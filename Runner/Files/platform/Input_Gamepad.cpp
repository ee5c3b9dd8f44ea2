/*
 * Turns pad readings into key presses and merges them with the keyboard's. The mapping is read
 * from the store over built-in defaults; each Update works out the keys wanted now, compares them
 * with those held after the last reading, and sends the differences and repeats through KeyEntry.
 * KeyEntry tracks both sources, so one letting go does not cut off the other.
 */
#include "platform/Input_Gamepad.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/Platform_Store.h"

namespace {

// Indexed by PadControl, so the order must match the enum. The names are also part of the store
// keys: changing one loses the mappings saved under it.
constexpr const char *ControlNames[PadControlCount] = {
    "Up",    "Down",      "Left",       "Right",        "A",
    "B",     "X",         "Y",          "Back",         "Guide",
    "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
};

size_t Index(KeyEntry::Source source) {
  return source == KeyEntry::Source::Keyboard ? 0 : 1;
}

// Key 0 stands for no key, so it is never pressed, released or held.
bool IsKey(int key) {
  return key > 0 && key < vk::Count;
}

// A stored key code: a whole number from 0 to 255.
std::optional<int> StoredKey(const StoreValue &value) {
  double number;
  if (const int64_t *whole = std::get_if<int64_t>(&value))
    number = double(*whole);
  else if (const double *real = std::get_if<double>(&value))
    number = *real;
  else
    return std::nullopt;
  // Written as a negated range so that NaN, which fails every comparison, is refused too.
  if (!(number >= 0 && number < vk::Count) || number != std::floor(number)) return std::nullopt;
  return int(number);
}

}  // namespace

GamepadMapping::GamepadMapping() {
  auto set = [this](PadControl control, int key) { Keys[size_t(control)] = key; };
  set(PadControl::Up, vk::Up);
  set(PadControl::Down, vk::Down);
  set(PadControl::Left, vk::Left);
  set(PadControl::Right, vk::Right);
  set(PadControl::A, vk::Space);
  set(PadControl::B, vk::Enter);
  set(PadControl::X, vk::Control);
  set(PadControl::Y, vk::Shift);
  set(PadControl::Start, vk::Enter);
  set(PadControl::Back, vk::Escape);
}

const char *PadControlName(PadControl control) {
  return ControlNames[size_t(control)];
}

std::optional<PadControl> PadControlNamed(std::string_view name) {
  for (int i = 0; i < PadControlCount; ++i) {
    std::string_view candidate = ControlNames[i];
    if (candidate.size() != name.size()) continue;
    bool same = true;
    // The casts matter: tolower is undefined for negative char values other than EOF.
    for (size_t c = 0; c < name.size() && same; ++c)
      same = std::tolower((unsigned char)name[c]) == std::tolower((unsigned char)candidate[c]);
    if (same) return PadControl(i);
  }
  return std::nullopt;
}

std::string GamepadControlValue(PadControl control) {
  return std::string(GamepadValue) + PadControlName(control);
}

GamepadMapping ReadGamepadMapping(IStore &store) {
  GamepadMapping mapping;
  if (std::optional<StoreValue> on = store.Read(PreferencesKey, GamepadValue)) {
    // Only a number says off; anything else is no answer and keeps the keys on.
    if (const int64_t *whole = std::get_if<int64_t>(&*on)) mapping.Enabled = *whole != 0;
    if (const double *real = std::get_if<double>(&*on)) mapping.Enabled = *real != 0;
  }
  for (int i = 0; i < PadControlCount; ++i) {
    std::optional<StoreValue> value =
        store.Read(PreferencesKey, GamepadControlValue(PadControl(i)));
    if (!value) continue;
    // A stored 0 is valid and unmaps the control, while a refused value leaves the default.
    if (std::optional<int> key = StoredKey(*value)) mapping.Keys[size_t(i)] = *key;
  }
  return mapping;
}

void KeyEntry::Down(IInputSink *sink, Source source, int key) {
  if (!IsKey(key)) return;
  // Recorded before the sink is looked at, so that the held keys stay right without one.
  held_[Index(source)].set(size_t(key));
  if (sink) sink->KeyDown(key);
}

void KeyEntry::Up(IInputSink *sink, Source source, int key) {
  if (!IsKey(key)) return;
  held_[Index(source)].reset(size_t(key));
  Source other = source == Source::Keyboard ? Source::Pad : Source::Keyboard;
  // The other source still holds the key, so the game must not see it go up.
  if (held_[Index(other)].test(size_t(key))) return;
  if (sink) sink->KeyUp(key);
}

void KeyEntry::UpAll(IInputSink *sink, Source source) {
  // The Holds test is needed because Up also reports keys the source was not known to hold.
  for (int key = 1; key < vk::Count; ++key)
    if (Holds(source, key)) Up(sink, source, key);
}

bool KeyEntry::Holds(Source source, int key) const {
  return IsKey(key) && held_[Index(source)].test(size_t(key));
}

// Two thresholds give hysteresis: a stick pushed to 16000 presses, stays pressed at 13000 and lets
// go at 11999. From rest, 13000 presses nothing.
void GamepadKeys::Lean(int value, bool &negative, bool &positive) const {
  int reach = std::abs(value);
  bool leaning = negative || positive;
  if (reach >= StickPress || (leaning && reach >= StickRelease)) {
    // A stick swung straight across lets go of one side as it presses the other.
    negative = value < 0;
    positive = value > 0;
  } else {
    negative = positive = false;
  }
}

void GamepadKeys::Update(const GamepadState *state, int64_t nowMs, KeyEntry &keys,
                         IInputSink *sink) {
  // Collects keys, not controls, so two controls mapped to one key set a single bit. If there is
  // no reading or the mapping is off it stays empty, and the loop below releases everything.
  std::bitset<vk::Count> wanted;
  if (state && mapping_.Enabled) {
    Lean(state->StickX, stickLeft_, stickRight_);
    Lean(state->StickY, stickUp_, stickDown_);
    std::bitset<PadControlCount> held = state->Held;
    if (stickUp_) held.set(size_t(PadControl::Up));
    if (stickDown_) held.set(size_t(PadControl::Down));
    if (stickLeft_) held.set(size_t(PadControl::Left));
    if (stickRight_) held.set(size_t(PadControl::Right));
    for (int i = 0; i < PadControlCount; ++i)
      if (held.test(size_t(i)) && IsKey(mapping_.Keys[size_t(i)]))
        wanted.set(size_t(mapping_.Keys[size_t(i)]));
  } else {
    stickUp_ = stickDown_ = stickLeft_ = stickRight_ = false;
  }
  // Compares with the keys held, not with the mapping, so a key pressed under an earlier mapping
  // is still released after a change.
  for (int key = 1; key < vk::Count; ++key)
    if (held_.test(size_t(key)) && !wanted.test(size_t(key)))
      keys.Up(sink, KeyEntry::Source::Pad, key);
  for (int key = 1; key < vk::Count; ++key) {
    if (!wanted.test(size_t(key))) continue;
    int64_t &next = nextRepeat_[size_t(key)];
    if (!held_.test(size_t(key))) {
      // A new press goes out at once and sets the first repeat: pressed at 1000, the key repeats
      // from 1500, then at least 40 ms apart.
      next = nowMs + RepeatDelayMs;
    } else if (nowMs >= next) {
      // Counted from now rather than from the missed time, so a late reading sends one repeat and
      // not a burst.
      next = nowMs + RepeatIntervalMs;
    } else {
      continue;
    }
    keys.Down(sink, KeyEntry::Source::Pad, key);
  }
  // Replaced only after both loops, which need the previous reading to tell releases, new presses
  // and repeats apart.
  held_ = wanted;
}
