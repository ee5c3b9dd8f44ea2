/*
 * Turns the state of one SDL game controller into a GamepadState each time Read is called. Read
 * starts SDL through sdl_, refreshes the devices, drops a pad that has gone, opens another if none
 * is held, and only then copies buttons and stick. The open handle stays in pad_ between calls.
 */
#include "platform/qt/Sdl_Gamepad.h"

#include <SDL.h>

#include "platform/qt/Sdl_Joystick.h"

namespace {

// SDL's button for each control, in the order of PadControl.
constexpr SDL_GameControllerButton ControlButtons[PadControlCount] = {
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
};

}  // namespace

SdlGamepad::SdlGamepad() : sdl_(SDL_INIT_GAMECONTROLLER) {}

SdlGamepad::~SdlGamepad() {
  // Runs before sdl_ is destroyed, so the pad is closed while its subsystem is still up.
  if (pad_) SDL_GameControllerClose(pad_);
}

bool SdlGamepad::Read(GamepadState &state) {
  if (!sdl_.Ready()) return false;
  // Reads the devices now, which also notices pads plugged in or pulled out.
  SDL_GameControllerUpdate();
  if (pad_ && !SDL_GameControllerGetAttached(pad_)) {
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
  }
  for (int index = 0; !pad_ && index < SDL_NumJoysticks(); ++index)
    if (SDL_IsGameController(index)) pad_ = SDL_GameControllerOpen(index);
  if (!pad_) return false;
  // Reached only with a pad open; on false the caller's state is untouched.
  state = GamepadState();
  for (int i = 0; i < PadControlCount; ++i)
    state.Held.set(size_t(i), SDL_GameControllerGetButton(pad_, ControlButtons[i]) != 0);
  state.StickX = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX);
  state.StickY = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY);
  return true;
}
