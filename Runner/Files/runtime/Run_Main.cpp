/*
 * Drives a game from start to end: Run starts it, Loop paces passes against the clock, and Step
 * takes the current room through input, motion, boundary, collision and drawing stages in a fixed
 * order. The stages share the run state, the input record and the room's instance list. Handlers
 * ask for a room change, restart, load or end through a pending request; Step stops at its next
 * check, and Loop carries the request out between steps, when no walk over the instances is under
 * way. Pausing leaves Loop with the game intact, so a later Run resumes it.
 */
#include "runtime/Run_Main.h"

#include "Game_Data.h"
#include "Support_Math.h"
#include "Support_Random.h"
#include "graphics/Graphics_Main.h"
#include "platform/Platform.h"
#include "platform/Platform_Keys.h"
#include "runtime/Collision_Test.h"
#include "runtime/Event_Main.h"
#include "runtime/Function_File.h"
#include "runtime/Room_Change.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Command.h"
#include "runtime/Run_Draw.h"
#include "runtime/Run_Game.h"
#include "runtime/Run_Save.h"
#include "script/Code_State.h"
#include "script/Code_Variable.h"

namespace {

// Holds the observer in a function-local static, built at first use. The reference lets the setter
// assign to it, and an empty function tests false, which callers check before calling.
std::function<void()> &StepObserver() {
  static std::function<void()> observer;
  return observer;
}

std::function<void(int64_t)> &PassObserver() {
  static std::function<void(int64_t)> observer;
  return observer;
}

// Delivers the platform's input to the handlers of this unit.
class RunInputSink : public IInputSink {
 public:
  // The leading :: is needed in these overrides: without it the member name would hide the free
  // function and the method would call itself.
  void KeyDown(int key) override { ::KeyDown(key); }
  void KeyUp(int key) override { ::KeyUp(key); }
  void KeyPress(uint8_t character) override { ::KeyPress(character); }
  void MouseMove(int x, int y) override { ::MouseMove(x, y); }
  void MouseDown(MouseButton button) override { ::MouseDown(int(button)); }
  void MouseUp(MouseButton button) override { ::MouseUp(int(button)); }
  void CloseRequest() override { ::CloseRequest(); }
};

// Applies `perform` to every instance of the list that is not marked and has events of
// the kind; the count is taken at the start.
template <class Perform>
void ForEachWithEvents(CRunningRoom &room, int kind, Perform perform) {
  // Handlers may add instances during the walk; those past the count wait for a later walk. The
  // list must not shrink meanwhile, or InstanceAt would run past its end. Destroyed is tested at
  // each turn, so an instance marked by an earlier handler is skipped.
  for (int i = 0, count = room.InstanceCount(); i < count; ++i) {
    CInstance *instance = room.InstanceAt(i);
    if (instance->Destroyed || !instance->HasEvent[size_t(kind)]) continue;
    perform(*instance);
  }
}

void FunctionKeys() {
  const GameSettings &settings = CurrentGame().Settings;
  InputStateRecord &input = InputState();
  int32_t key = input.KeyboardLastKey;
  if (key == vk::F1 && settings.KeyF1Information) {
    ShowGameInformation();
  } else if (key == vk::Escape && settings.KeyEscapeEnds) {
    RequestEnd();
  } else if (key == vk::F4 && settings.KeyF4FullScreen) {
    SetGameFullScreen(!DisplayState().FullScreen);
  } else if (key == vk::F5 && settings.KeyF5F6SaveLoad) {
    SaveGame(QuickSaveFileName());
  } else if (key == vk::F6 && settings.KeyF5F6SaveLoad) {
    // Loading at once is possible here because Step calls this before it takes its reference to
    // the room.
    LoadGame(QuickSaveFileName());
  } else {
    // A key with no function, or one whose setting is off, stays in KeyboardLastKey for the game
    // to read; a key acted on is set to 0 below so that it acts once.
    return;
  }
  input.KeyboardLastKey = 0;
}

void Alarms(CRunningRoom &room) {
  ForEachWithEvents(room, ev_alarm, [](CInstance &instance) {
    for (int j = 0; j < AlarmCount; ++j) {
      int32_t &alarm = instance.alarm[size_t(j)];
      // An alarm of 2 goes to 1, then to 0 and fires in the second step, then to -1, where it
      // rests. An alarm set to 0 goes straight to -1 without firing. Counting down before the
      // event lets the handler set the same alarm again.
      if (alarm >= 0) --alarm;
      if (alarm == 0) PerformEvent(&instance, &instance, ev_alarm, j);
    }
  });
}

void Keyboard(CRunningRoom &room) {
  const InputStateRecord &input = InputState();
  bool continuous = CurrentGame().Settings.KeyboardContinuous;
  bool any = false;
  // Keyboard events exist for the keys from backspace to the last of the 128 ASCII codes.
  for (int key = vk::Backspace; key <= 127; ++key) {
    int32_t state = input.Keys[size_t(key)];
    // Bit 0 marks a fresh press and is cleared at the end of a completed step; the other bits
    // outlast it. Without the continuous setting a key therefore counts once per press, with it
    // for as long as its state is not 0.
    if (!((state & 1) || (continuous && state != 0))) continue;
    ForEachWithEvents(room, ev_keyboard, [key](CInstance &instance) {
      PerformEvent(&instance, &instance, ev_keyboard, key);
    });
    any = true;
  }
  // After the single keys comes one summary event: 1 when some key counted, 0 when none did.
  int number = any ? 1 : 0;
  ForEachWithEvents(room, ev_keyboard, [number](CInstance &instance) {
    PerformEvent(&instance, &instance, ev_keyboard, number);
  });
}

void Joystick(CRunningRoom &room) {
  int32_t key = JoystickKey();
  if (key == 0) return;
  ForEachWithEvents(room, ev_keyboard, [key](CInstance &instance) {
    PerformEvent(&instance, &instance, ev_keyboard, key);
  });
}

void Mouse(CRunningRoom &room) {
  const InputStateRecord &input = InputState();
  bool continuous = CurrentGame().Settings.MouseContinuous;
  auto counts = [&](int index) {
    int32_t state = input.MouseButtons[size_t(index)];
    return (state & 1) || (continuous && state != 0);
  };
  // Later assignments win, so index 0 beats 1 and 1 beats 2: with 0 and 2 both down the event is
  // 0. With no button counting it stays 3, so an instance under the pointer still gets an event.
  int button = 3;
  if (counts(2)) button = 2;
  if (counts(1)) button = 1;
  if (counts(0)) button = 0;
  double mx = MouseRoomX(), my = MouseRoomY();
  ForEachWithEvents(room, ev_mouse, [=](CInstance &instance) {
    if (instance.ContainsPoint(mx, my)) PerformEvent(&instance, &instance, ev_mouse, button);
  });
}

void Motion(CRunningRoom &room) {
  for (int i = 0, count = room.InstanceCount(); i < count; ++i) {
    CInstance *instance = room.InstanceAt(i);
    if (instance->Destroyed) continue;
    // Friction and gravity come first, so the move below already uses the speeds they changed.
    instance->ApplyFrictionAndGravity();
    instance->SetPosition(instance->x + instance->hspeed, instance->y + instance->vspeed);
  }
}

void Boundaries(CRunningRoom &room) {
  int32_t width = room.Width, height = room.Height;
  ForEachWithEvents(room, ev_other, [=](CInstance &instance) {
    // Event 0 needs the box wholly outside, event 1 only a part beyond an edge, so an instance
    // outside gets both: in a room 640 wide, a box from 650 to 681 passes both tests. The second
    // test reads the box again, after the first handler may have moved it.
    if (instance.bbox_right < 0 || instance.bbox_left > width || instance.bbox_bottom < 0 ||
        instance.bbox_top > height)
      PerformEvent(&instance, &instance, ev_other, 0);
    if (instance.bbox_left < 0 || instance.bbox_right > width || instance.bbox_top < 0 ||
        instance.bbox_bottom > height)
      PerformEvent(&instance, &instance, ev_other, 1);
  });
}

void Animation(CRunningRoom &room) {
  for (int i = 0, count = room.InstanceCount(); i < count; ++i) {
    CInstance *instance = room.InstanceAt(i);
    if (instance->Destroyed || instance->image_single >= 0) continue;
    instance->image_index += instance->image_speed;
    // With 4 images and a speed of 0.5, the index reaches 3.5 after seven steps from 0, rounds to
    // 4 and ends the cycle. The event runs before the reset, so an image_index set by its handler
    // is overwritten with 0.
    if (RoundHalfEven(instance->image_index) >= instance->image_number) {
      PerformEvent(instance, instance, ev_other, 7);
      instance->image_index = 0;
    }
  }
}

void ClearPressedBits() {
  InputStateRecord &input = InputState();
  for (int32_t &state : input.Keys) state &= ~1;
  for (int32_t &state : input.MouseButtons) state &= ~1;
}

void Loop() {
  RunStateRecord &state = RunState();
  IClock *clock = CurrentPlatform().Clock;
  int64_t last = clock ? clock->TickCount() : 0;
  int32_t frames = 0;
  int64_t secondMark = last;
  state.Fps = 0;
  while (state.Running && !state.Paused) {
    // Tested before the pass does anything, so the pass of the last step has already carried out
    // its request. A limit of 0 ends the run before its first step.
    if (state.StepLimit >= 0 && state.StepCount >= state.StepLimit) {
      state.Running = false;
      break;
    }
    if (PassObserver()) PassObserver()(state.StepCount + 1);
    int64_t now = clock ? clock->TickCount() : 0;
    CRunningRoom *room = CurrentRoom();
    int32_t speed = room ? room->Speed : 0;
    // A room speed of 0 (code may set it) runs without waiting, as a negative one does.
    double wait = speed > 0 ? RoundHalfEven(1000.0 / double(speed) - double(now - last)) : 0;
    last = now;
    if (wait > 0 && clock) {
      clock->Sleep(int64_t(wait));
      // Counting from the planned end of the sleep makes an overlong sleep shorten the next wait.
      // A pass that is already late keeps last at now, so lost time is not made up by a burst of
      // steps.
      last = now + int64_t(wait);
    }
    // The whole-second number changes, as from 1999 to 2000, once a second has turned; the passes
    // counted since the previous turn become Fps.
    if (now / 1000 != secondMark / 1000) {
      state.Fps = frames;
      frames = 0;
      secondMark = now;
    }
    ++frames;
    ProcessMessages();
    Step();
    int32_t request = state.RoomRequest;
    if (request == LoadRequest) {
      LoadGame(state.LoadFileName);
      ClearRoomRequest();
      // The step that asked for the load ended before its pressed bits were cleared, and a
      // load keeps the input: without this the key would ask again in every step.
      ClearInput();
    } else if (request == RestartRequest) {
      EndGame();
      StartGame();
    } else if (request == EndRequest) {
      // Only the flag is cleared here; Run calls EndGame once the loop is left.
      state.Running = false;
      break;
    } else if (request != NoRequest) {
      ChangeRoom(request);
    }
    ProcessMessages();
  }
}

}  // namespace

IInputSink &GameInputSink() {
  static RunInputSink sink;
  return sink;
}

void ProcessMessages() {
  if (IMessagePump *pump = CurrentPlatform().MessagePump) pump->ProcessMessages();
}

void StartGame() {
  RunStateRecord &state = RunState();
  const CGameData &game = CurrentGame();
  GlobalVariables().Clear();
  state.Score = 0;
  state.Lives = -1;
  state.TransitionKind = 0;
  state.TransitionTime = 0;
  state.TransitionSteps = 40;
  IClock *clock = CurrentPlatform().Clock;
  // Without a clock the seed is the offset alone, which makes such runs repeatable. The unsigned
  // sum may wrap without harm.
  SeedRandom(uint32_t(clock ? clock->TickCount() : 0) + RandomSeedOffset());
  ShowGameCursor(game.Settings.ShowCursor);
  if (IInput *input = CurrentPlatform().Input) input->SetSink(&GameInputSink());
  ResetRunningRooms(game.Rooms.Count());
  // Entering the first room comes last, because it needs the cleared variables, the seeded random
  // numbers and the fresh room slots.
  EnterRoom(game.RoomOrder.FirstRoom(), true);
}

void EndGame() {
  LeaveRoom(true);
  FreeRunningRooms();
  ShowGameCursor(true);
}

void Run() {
  RunStateRecord &state = RunState();
  // A paused game still has Running set, so it skips the start and goes on where it stopped.
  if (!state.Running) {
    state.Running = true;
    state.Stopped = false;
    StartGame();
    // An error report that ended the game during its start ends it for good.
    if (!state.Running) {
      EndGame();
      ResetFileState();
      return;
    }
  }
  state.Paused = false;
  Loop();
  if (!state.Running) {
    EndGame();
    ResetFileState();
    if (IInput *input = CurrentPlatform().Input) input->SetSink(nullptr);
  }
}

void Stop() {
  RunStateRecord &state = RunState();
  state.Stopped = true;
  // A paused game has no loop left that would reach the EndGame in Run, so it is ended here. This
  // counts on Run having returned after the pause.
  if (state.Paused) EndGame();
  state.Running = false;
  state.Paused = false;
}

void Step() {
  RunStateRecord &state = RunState();
  // Counted before the early returns, so passes without a room or with a frozen window also use up
  // the step limit.
  ++state.StepCount;
  if (!CurrentRoom()) return;
  if (CurrentGame().Settings.FreezeWhenInactive && !GameWindowActive()) return;
  FunctionKeys();
  // F6 may have put loaded rooms in place of the running ones.
  CRunningRoom *current = CurrentRoom();
  if (!current) return;
  CRunningRoom &room = *current;
  // The old positions are kept before the first event, so that they also cover moves made by
  // handlers and not just those of Motion.
  for (int i = 0, count = room.InstanceCount(); i < count; ++i) {
    CInstance *instance = room.InstanceAt(i);
    instance->xprevious = instance->x;
    instance->yprevious = instance->y;
  }
  Alarms(room);
  // A pending request drops the rest of the step, including drawing and the clearing of pressed
  // bits. The check follows each stage up to the collisions that performs events.
  if (RequestPending()) return;
  Keyboard(room);
  if (RequestPending()) return;
  Joystick(room);
  if (RequestPending()) return;
  Mouse(room);
  if (RequestPending()) return;
  ForEachWithEvents(room, ev_step,
                    [](CInstance &instance) { PerformEvent(&instance, &instance, ev_step, 0); });
  if (RequestPending()) return;
  Motion(room);
  Boundaries(room);
  if (RequestPending()) return;
  CollisionStage();
  if (RequestPending()) return;
  // Purging waits until the stages above are through, since they walk the list by index with a
  // count taken beforehand.
  room.Purge();
  DrawRoom();
  // Reset after drawing, so a transition kind set earlier lasts through one DrawRoom.
  state.TransitionKind = 0;
  room.ScrollBackgrounds();
  Animation(room);
  // Reached only by a step that ran to its end; a step cut short by a request does not call the
  // observer.
  if (StepObserver()) StepObserver()();
  ClearPressedBits();
}

void Pause() {
  RunState().Paused = true;
}

void StepOnce() {
  if (RunState().Running && RunState().Paused) Step();
}

void FunctionKeysWhilePaused() {
  RunStateRecord &state = RunState();
  if (!state.Running || !state.Paused || !CurrentRoom()) return;
  FunctionKeys();
  // Loop normally carries out an end request, but it is not running now. The request is cleared
  // and Stop ends the game directly, as Paused is still set.
  if (state.RoomRequest == EndRequest) {
    ClearRoomRequest();
    Stop();
  }
}

void SetStepObserver(std::function<void()> observer) {
  StepObserver() = std::move(observer);
}

void SetPassObserver(std::function<void(int64_t nextStep)> observer) {
  PassObserver() = std::move(observer);
}

void SetStepLimit(int64_t limit) {
  RunState().StepLimit = limit;
}

// Gives a reference into the run state for callers to assign to; a new value takes effect at the
// next StartGame.
int32_t &RandomSeedOffset() {
  return RunState().RandomSeedOffset;
}
