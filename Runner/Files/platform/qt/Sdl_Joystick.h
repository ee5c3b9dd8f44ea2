#pragma once

#include <cstdint>

#include "platform/Platform_Input.h"

struct _SDL_Joystick;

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
  bool ready_ = false;
  _SDL_Joystick *open_[2] = {nullptr, nullptr};
};

// Starts one of SDL's subsystems for sticks and pads (SDL_INIT_JOYSTICK or
// SDL_INIT_GAMECONTROLLER) with nothing of SDL's own around it: no window, no signal
// handlers, no events queued. False when it cannot start.
bool StartSdlSubsystem(uint32_t subsystem);

// SDL's axis value (-32768 to 32767, 0 at rest) on the game's scale: 0 to 65535 with the
// rest position at 32767.
int JoystickAxisValue(int16_t raw);
