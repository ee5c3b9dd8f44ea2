#include "platform/qt/Sdl_Joystick.h"

#include <SDL.h>

namespace {

constexpr int ButtonCount = 4;

int AxisOf(SDL_Joystick *stick, int axis) {
  return axis < SDL_JoystickNumAxes(stick) ? JoystickAxisValue(SDL_JoystickGetAxis(stick, axis))
                                           : JoystickAxisValue(0);
}

}  // namespace

bool SdlSubsystem::Ready() {
  if (tried_) return ready_;
  tried_ = true;
  // A game reads its sticks while its window may be in the background.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // The joystick subsystem brings SDL's event queue along: it must not take over Ctrl+C
  // from the player, and nothing ever empties the queue, so joystick events stay out of it.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(subsystem_) != 0) return false;
  SDL_JoystickEventState(SDL_IGNORE);
  if (subsystem_ & SDL_INIT_GAMECONTROLLER) SDL_GameControllerEventState(SDL_IGNORE);
  ready_ = true;
  return true;
}

SdlSubsystem::~SdlSubsystem() {
  if (ready_) SDL_QuitSubSystem(subsystem_);
}

int JoystickAxisValue(int16_t raw) {
  // Both halves are scaled on their own so that rest stays exactly at the game's centre.
  int value = raw;
  if (value <= 0) return 32767 + value * 32767 / 32768;
  return 32767 + value * 32768 / 32767;
}

SdlJoystick::SdlJoystick() : sdl_(SDL_INIT_JOYSTICK) {}

SdlJoystick::~SdlJoystick() {
  for (SDL_Joystick *stick : open_)
    if (stick) SDL_JoystickClose(stick);
}

bool SdlJoystick::Read(int joystick, JoystickState &state) {
  if (joystick < 1 || joystick > 2 || !sdl_.Ready()) return false;
  // Reads the devices now, which also notices sticks plugged in or pulled out.
  SDL_JoystickUpdate();
  int index = joystick - 1;
  SDL_Joystick *&stick = open_[index];
  if (index >= SDL_NumJoysticks()) {
    if (stick) SDL_JoystickClose(stick);
    stick = nullptr;
    return false;
  }
  SDL_JoystickID wanted = SDL_JoystickGetDeviceInstanceID(index);
  if (stick && (!SDL_JoystickGetAttached(stick) || SDL_JoystickInstanceID(stick) != wanted)) {
    SDL_JoystickClose(stick);
    stick = nullptr;
  }
  if (!stick) stick = SDL_JoystickOpen(index);
  if (!stick) return false;
  state.X = AxisOf(stick, 0);
  state.Y = AxisOf(stick, 1);
  state.Z = AxisOf(stick, 2);
  state.Buttons = 0;
  int buttons = SDL_JoystickNumButtons(stick);
  for (int b = 0; b < ButtonCount && b < buttons; ++b)
    if (SDL_JoystickGetButton(stick, b)) state.Buttons |= 1 << b;
  return true;
}
