// A pad plays keyboard games: its controls press keys that enter the game as the keyboard's.
#include <SDL.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QThread>
#include <algorithm>
#include <functional>
#include <sstream>

#include "Game_Data.h"
#include "InputRecorder.h"
#include "Runner_Load.h"
#include "Runner_Register.h"
#include "platform/Input_Gamepad.h"
#include "platform/Store_Sqlite.h"
#include "platform/headless/Headless_Platform.h"
#include "platform/qt/Qt_Input.h"
#include "platform/qt/Sdl_Gamepad.h"
#include "platform/qt/Sdl_Joystick.h"
#include "runtime/Event_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_World.h"

namespace {

// A reading from the names of the held controls, e.g. "Right A", and the stick.
GamepadState Reading(const std::string &held, int stickX = 0, int stickY = 0) {
  GamepadState state;
  std::istringstream words(held);
  for (std::string word; words >> word;) state.Held.set(size_t(*PadControlNamed(word)));
  state.StickX = stickX;
  state.StickY = stickY;
  return state;
}

// Each row is one reading after the previous ones ("none": no pad), and what reaches the
// game from it.
struct Row {
  const char *Held;
  int StickX, StickY;
  int64_t Ms;
  std::vector<std::string> Calls;
};

void Play(GamepadKeys &pad, const std::vector<Row> &rows) {
  KeyEntry keys;
  InputRecorder sink;
  for (const Row &row : rows) {
    sink.Calls.clear();
    GamepadState state =
        Reading(row.Held == std::string("none") ? "" : row.Held, row.StickX, row.StickY);
    pad.Update(row.Held == std::string("none") ? nullptr : &state, row.Ms, keys, &sink);
    EXPECT_EQ(sink.Calls, row.Calls)
        << row.Held << " " << row.StickX << "," << row.StickY << " at " << row.Ms;
  }
}

TEST(GamepadKeys, ControlsPressAndReleaseTheirKeys) {
  GamepadKeys pad;
  Play(pad, {
                {"Right", 0, 0, 0, {"down 39"}},
                {"Right A", 0, 0, 10, {"down 32"}},
                {"A", 0, 0, 20, {"up 39"}},
                // B and Start are both Enter: one press, up when the last lets go.
                {"B", 0, 0, 30, {"up 32", "down 13"}},
                {"B Start", 0, 0, 40, {}},
                {"Start", 0, 0, 50, {}},
                {"Start X Y Back", 0, 0, 60, {"down 16", "down 17", "down 27"}},
                {"", 0, 0, 70, {"up 13", "up 16", "up 17", "up 27"}},
                {"Guide LeftShoulder RightStick", 0, 0, 80, {}},  // no key by default
                {"Up Left", 0, 0, 90, {"down 37", "down 38"}},
                // A pad pulled out lets go of what it held.
                {"none", 0, 0, 100, {"up 37", "up 38"}},
                {"Down", 0, 0, 110, {"down 40"}},
            });
}

TEST(GamepadKeys, TheStickLeansPastItsDeadZoneAndBackWithoutFlicker) {
  GamepadKeys pad;
  Play(pad, {
                {"", 15999, -15999, 0, {}},  // resting off centre
                {"", 16000, 0, 10, {"down 39"}},
                {"", 12000, 0, 20, {}},  // back, but not yet to the release line
                {"", 15000, 0, 30, {}},
                {"", 11999, 0, 40, {"up 39"}},
                {"", 15000, 0, 50, {}},
                {"", -32768, 0, 60, {"down 37"}},
                {"", 32767, 0, 70, {"up 37", "down 39"}},  // swung across
                {"", 23170, -23170, 80, {"down 38"}},      // diagonal: both
                {"", 0, 32767, 90, {"up 38", "up 39", "down 40"}},
                // The d-pad and the stick pressing one key: held while either holds it.
                {"Down", 0, 32767, 100, {}},
                {"Down", 0, 0, 110, {}},
                {"", 0, 0, 120, {"up 40"}},
            });
}

TEST(GamepadKeys, AHeldKeyRepeatsItsPressAsAKeyboardKeyDoes) {
  GamepadKeys pad;
  const int64_t delay = GamepadKeys::RepeatDelayMs, every = GamepadKeys::RepeatIntervalMs;
  Play(pad, {
                {"Left", 0, 0, 1000, {"down 37"}},
                {"Left", 0, 0, 1000 + delay - 1, {}},
                {"Left", 0, 0, 1000 + delay, {"down 37"}},
                {"Left A", 0, 0, 1000 + delay + every - 1, {"down 32"}},
                {"Left A", 0, 0, 1000 + delay + every, {"down 37"}},
                {"", 0, 0, 5000, {"up 32", "up 37"}},
                {"Left", 0, 0, 5001, {"down 37"}},  // a new press waits the delay again
                {"Left", 0, 0, 5001 + every, {}},
            });
}

TEST(GamepadKeys, TheMappingTurnsKeysOffOrChangesThem) {
  GamepadMapping mapping;
  mapping.Keys[size_t(PadControl::A)] = 'Z';
  mapping.Keys[size_t(PadControl::Start)] = 0;
  mapping.Keys[size_t(PadControl::LeftShoulder)] = vk::PageUp;
  GamepadKeys pad;
  pad.SetMapping(mapping);
  Play(pad, {{"A Start LeftShoulder", 0, 0, 0, {"down 33", "down 90"}}});
  mapping.Enabled = false;
  pad.SetMapping(mapping);
  // Off, the pad lets go of what it held and presses nothing more.
  Play(pad, {{"A Start LeftShoulder", 0, 0, 10, {"up 33", "up 90"}}, {"Right", 32767, 0, 20, {}}});
}

TEST(GamepadKeys, TheStoreKeepsTheMappingAsKeyCodes) {
  std::unique_ptr<SqliteStore> store = SqliteStore::InMemory();
  struct Case {
    PadControl Control;
    StoreValue Value;
    int Key;
  } cases[] = {
      {PadControl::A, int64_t('Z'), 'Z'},
      {PadControl::B, 65.0, 'A'},
      {PadControl::Start, int64_t(0), 0},  // none
      // Not a key code: the default stays.
      {PadControl::X, 65.5, vk::Control},
      {PadControl::Y, int64_t(256), vk::Shift},
      {PadControl::Back, int64_t(-1), vk::Escape},
      {PadControl::Up, std::string("vk_space"), vk::Up},
  };
  for (const Case &c : cases) store->Write(PreferencesKey, GamepadControlValue(c.Control), c.Value);
  GamepadMapping mapping = ReadGamepadMapping(*store);
  EXPECT_TRUE(mapping.Enabled);
  for (const Case &c : cases)
    EXPECT_EQ(mapping.Keys[size_t(c.Control)], c.Key) << PadControlName(c.Control);
  store->Write(PreferencesKey, GamepadValue, 0.0);
  EXPECT_FALSE(ReadGamepadMapping(*store).Enabled);
}

// A pad whose reading the test sets.
class FakePad : public IGamepad {
 public:
  std::optional<GamepadState> Now;
  bool Read(GamepadState &state) override {
    if (Now) state = *Now;
    return bool(Now);
  }
};

TEST(GamepadKeys, KeyboardAndPadHoldAKeyTogetherInThePlayer) {
  QtInput input;
  InputRecorder sink;
  input.SetSink(&sink);
  FakePad pad;
  input.UseGamepad(&pad, GamepadMapping());
  auto key = [&input](QEvent::Type type, int qtKey) {
    QKeyEvent event(type, qtKey, Qt::NoModifier);
    type == QEvent::KeyPress ? input.KeyPressEvent(event) : input.KeyReleaseEvent(event);
  };
  // The keyboard lets go first: the pad still holds Right.
  key(QEvent::KeyPress, Qt::Key_Right);
  pad.Now = Reading("Right");
  input.PollGamepad(true);
  key(QEvent::KeyRelease, Qt::Key_Right);
  EXPECT_TRUE(input.KeyDownDirect(vk::Right));
  pad.Now = Reading("");
  input.PollGamepad(true);
  // The pad lets go first: the keyboard still holds Space.
  pad.Now = Reading("A");
  input.PollGamepad(true);
  key(QEvent::KeyPress, Qt::Key_Space);
  pad.Now = Reading("");
  input.PollGamepad(true);
  key(QEvent::KeyRelease, Qt::Key_Space);
  // Another window has the keys: the pad holds none; back in the game, it holds them again.
  pad.Now = Reading("Left");
  input.PollGamepad(false);
  input.PollGamepad(true);
  input.PollGamepad(false);
  EXPECT_EQ(sink.Calls, (std::vector<std::string>{"down 39", "down 39", "up 39", "down 32",
                                                  "down 32", "up 32", "down 37", "up 37"}));
}

TEST(GamepadKeys, ADialogOverTheGameTakesThePadsKeysAsItTakesTheKeyboards) {
  QtInput input;
  InputRecorder game;
  input.SetSink(&game);
  FakePad pad;
  input.UseGamepad(&pad, GamepadMapping());
  // Enter (B, Start) takes the question's default, Esc (Back) cancels it; the dialog closes
  // on the press, so the release goes to the game, as the keyboard's would.
  struct Case {
    const char *Press;
    QMessageBox::StandardButton Answer;
    const char *Release;
  } cases[] = {{"B", QMessageBox::Yes, "up 13"},
               {"Start", QMessageBox::Yes, "up 13"},
               {"Back", QMessageBox::No, "up 27"}};
  for (const Case &c : cases) {
    QMessageBox box(QMessageBox::Question, "", "Again?", QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setModal(true);
    box.show();
    box.activateWindow();
    QApplication::processEvents();
    game.Calls.clear();
    pad.Now = Reading(c.Press);
    input.PollGamepad(false);
    for (int wait = 0; wait < 200 && box.isVisible(); ++wait) {
      QApplication::processEvents();
      QThread::msleep(10);
    }
    EXPECT_EQ(box.clickedButton(), box.button(c.Answer)) << c.Press;
    pad.Now = Reading("");
    input.PollGamepad(true);
    EXPECT_EQ(game.Calls, std::vector<std::string>{c.Release}) << c.Press;
  }
}

// A pad as SDL's game-controller layer sees one plugged in: a virtual one, laid out as
// SDL's own mapping for virtual pads lays it out.
class VirtualPad {
 public:
  VirtualPad() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index_ >= 0) stick_ = SDL_JoystickOpen(index_);
  }
  ~VirtualPad() {
    if (stick_) SDL_JoystickClose(stick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
  }
  bool Attached() const { return stick_ != nullptr; }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(stick_, button, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis axis, int16_t value) {
    SDL_JoystickSetVirtualAxis(stick_, axis, value);
  }

 private:
  int index_ = -1;
  SDL_Joystick *stick_ = nullptr;
};

// The virtual pad must be the only one.
#define SKIP_WITH_A_REAL_PAD() \
  if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a joystick is plugged in"

TEST(SdlGamepad, ReadsAPadThroughTheGameControllerLayerBesideTheJoystick) {
  SdlGamepad gamepad;
  SdlJoystick joystick;
  // SDL starts with the first reading, not with the player: starting it looks through the
  // machine's devices, which a game that reads no pad never needs.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0u);
  GamepadState state;
  gamepad.Read(state);
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  SKIP_WITH_A_REAL_PAD();
  EXPECT_FALSE(gamepad.Read(state));
  {
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 20000);
    ASSERT_TRUE(gamepad.Read(state));
    EXPECT_EQ(state.Held, Reading("Right Start A").Held);
    EXPECT_EQ(state.StickX, -32768);
    EXPECT_EQ(state.StickY, 20000);
    // A game that reads joystick 1 still reads the same pad as a joystick.
    JoystickState stick;
    ASSERT_TRUE(joystick.Read(1, stick));
    EXPECT_EQ(stick.X, 0);
    EXPECT_EQ(stick.Buttons, 1);
  }
  EXPECT_FALSE(gamepad.Read(state));  // pulled out
}

// The platformer's first steps, traced as `vnt play --trace` traces them; `beforeStep` runs
// before the message point of each step.
std::vector<std::string> PlatformerTrace(HeadlessPlatform &platform,
                                         const std::function<void(int64_t)> &beforeStep) {
  RegisterBuiltIns();
  CGameData &game = TheGame();
  ResetGameWorld(game);
  std::vector<std::string> trace;
  EXPECT_TRUE(LoadGameFile(VANTOR_BINARY_DIR "/examples/platformer.vnt", game));
  if (!PrepareGame(game)) return trace;
  SetPassObserver([&](int64_t nextStep) {
    platform.Input.SetNextStep(int(nextStep));
    beforeStep(nextStep);
  });
  SetEventObserver([&trace](const CInstance &instance, int kind, int number) {
    trace.push_back(std::to_string(RunState().StepCount) + " " + std::to_string(instance.id) + " " +
                    std::to_string(kind) + "/" + std::to_string(number));
  });
  SetStepLimit(90);
  SetGameRunning(false);
  Run();
  SetPassObserver(nullptr);
  SetEventObserver(nullptr);
  SetStepLimit(-1);
  return trace;
}

TEST(SdlGamepad, TheDpadMovesThePlatformersHeroAsTheArrowKeysDo) {
  // Right from step 5 to 60, a jump (Space) at 30, Left from 70.
  std::vector<std::string> byKeyboard;
  {
    HeadlessPlatform platform;
    std::vector<InputEvent> events;
    ScriptError error;
    ASSERT_TRUE(ParseInputScript(
        "5 keydown 39\n30 keydown 32\n32 keyup 32\n60 keyup 39\n70 keydown 37\n", events, error));
    platform.Input.SetScript(events);
    byKeyboard = PlatformerTrace(platform, [](int64_t) {});
  }
  std::vector<std::string> byPad;
  {
    HeadlessPlatform platform;
    SdlGamepad gamepad;
    GamepadState none;
    gamepad.Read(none);  // starts SDL, as the player's first poll does
    SKIP_WITH_A_REAL_PAD();
    platform.Input.Gamepad = &gamepad;
    // As in the player, the pad is joystick 1 too.
    SdlJoystick joystick;
    Platform withJoystick = CurrentPlatform();
    withJoystick.Joystick = &joystick;
    SetCurrentPlatform(withJoystick);
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    byPad = PlatformerTrace(platform, [&pad](int64_t step) {
      if (step == 5) pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
      if (step == 30 || step == 32) pad.Button(SDL_CONTROLLER_BUTTON_A, step == 30);
      if (step == 60) pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
      if (step == 70) pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    });
  }
  // The keys did something: the hero's keyboard events for Right, Space and Left ran.
  auto ran = [&byKeyboard](const std::string &event) {
    return std::count_if(byKeyboard.begin(), byKeyboard.end(), [&event](const std::string &line) {
      return line.size() > event.size() &&
             line.compare(line.size() - event.size(), event.size(), event) == 0;
    });
  };
  EXPECT_GT(ran(" 5/39"), 50);
  EXPECT_GT(ran(" 5/32"), 1);
  EXPECT_GT(ran(" 5/37"), 15);
  EXPECT_EQ(byPad, byKeyboard);
}

}  // namespace
