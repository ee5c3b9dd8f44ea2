#pragma once

#include <cstdint>

#include "platform/Platform_Input.h"

struct _SDL_Joystick;

// One of SDL's subsystems for sticks and pads (SDL_INIT_JOYSTICK or SDL_INIT_GAMECONTROLLER)
// with nothing of SDL's own around it: no window, no signal handlers, no events queued. It
// starts when it is first asked for, not with the player: starting looks through the
// machine's devices, which a game that reads no stick never needs.
class SdlSubsystem {
 public:
  explicit SdlSubsystem(uint32_t subsystem) : subsystem_(subsystem) {}
  ~SdlSubsystem();
  SdlSubsystem(const SdlSubsystem &) = delete;
  SdlSubsystem &operator=(const SdlSubsystem &) = delete;

  // Whether the subsystem runs, starting it on the first call; false when it cannot start.
  bool Ready();

 private:
  uint32_t subsystem_;
  bool tried_ = false;
  bool ready_ = false;
};

// Joysticks through SDL's joystick subsystem alone (no SDL window, sound or events of its
// own). Sticks may come and go while the game runs: joystick 1 and 2 are the first two
// attached, in the order SDL lists them.
class SdlJoystick : public IJoystick {
 public:
  SdlJoystick();
  ~SdlJoystick() override;
  SdlJoystick(const SdlJoystick &) = delete;
  SdlJoystick &operator=(const SdlJoystick &) = delete;

  bool Read(int joystick, JoystickState &state) override;

 private:
  SdlSubsystem sdl_;
  _SDL_Joystick *open_[2] = {nullptr, nullptr};
};

// SDL's axis value (-32768 to 32767, 0 at rest) on the game's scale: 0 to 65535 with the
// rest position at 32767.
int JoystickAxisValue(int16_t raw);
