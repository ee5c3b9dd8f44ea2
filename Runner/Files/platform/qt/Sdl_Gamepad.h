#pragma once

#include "platform/Input_Gamepad.h"
#include "platform/qt/Sdl_Joystick.h"

struct _SDL_GameController;

// The pad through SDL's game-controller layer, which knows the layout of most pads from the
// mapping database SDL ships (more come from SDL_GAMECONTROLLERCONFIG). The pad in use is
// the first stick SDL lists that it knows as a pad; when it is pulled out, the next one.
// A stick SDL does not know as a pad presses no keys; the game still reads it as a joystick.
class SdlGamepad : public IGamepad {
 public:
  SdlGamepad();
  ~SdlGamepad() override;
  SdlGamepad(const SdlGamepad &) = delete;
  SdlGamepad &operator=(const SdlGamepad &) = delete;

  bool Read(GamepadState &state) override;

 private:
  SdlSubsystem sdl_;
  _SDL_GameController *pad_ = nullptr;
};
