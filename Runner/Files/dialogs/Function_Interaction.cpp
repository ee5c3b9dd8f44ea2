/*
 * Gives scripts their dialogs, splash screens, high-score calls and input queries, as small
 * functions that read args, call the platform or the runtime and put any answer in result.
 * RegisterInteractionFunctions ties them to their script names. Code that uses Dialogs() skips it
 * in exclusive mode and allows for a platform that has none, in which case functions with an
 * answer fall back on the script's default. The keyboard and mouse functions share the InputState
 * record, and the checks that read it call ProcessMessages first.
 */
#include "dialogs/Function_Interaction.h"

#include <functional>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "runtime/Function_Arguments.h"
#include "runtime/Run_Command.h"
#include "runtime/Run_Input.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_Score.h"
#include "script/Code_State.h"
#include "script/Function_Registry.h"

namespace {

IDialogs *Dialogs() {
  return CurrentPlatform().Dialogs;
}

// A splash screen of the file the first argument names, full screen when the second says
// so; nothing for a missing file. The key or click that closed it must not reach the game.
void ShowSplash(SplashRequest::Kind kind, const RValue *args,
                const std::function<void(SplashRequest &request)> &complete) {
  // Leaving here also skips ClearInput, so in exclusive mode the game's pending input is
  // untouched.
  if (ExclusiveMode()) return;
  SplashRequest request;
  request.What = kind;
  request.File = args[0].Str;
  request.FullScreen = FlagTrue(Number(args, 1));
  // The caller fills in the fields peculiar to its kind before the request is shown.
  complete(request);
  // Anything but a regular file, a folder for instance, shows nothing, yet the input is still
  // cleared below.
  if (GameFiles().Kind(request.File) == FileKind::Regular)
    if (IDialogs *dialogs = Dialogs()) dialogs->ShowSplash(request);
  ClearInput();
}

// A delay below 0 has no timer either, as one of 0.
int DelayOf(const RValue *args, int i) {
  int32_t delay = Integer(args, i);
  return delay > 0 ? delay : 0;
}

// The lambda holds only the args pointer, which is enough because ShowSplash runs it before
// returning.
FUNCTION(ShowImageFunction) {
  ShowSplash(SplashRequest::Kind::Image, args,
             [args](SplashRequest &request) { request.DelayMs = DelayOf(args, 2); });
}

FUNCTION(ShowVideoFunction) {
  ShowSplash(SplashRequest::Kind::Video, args,
             [args](SplashRequest &request) { request.Loop = FlagTrue(Number(args, 2)); });
}

// The background colour takes argument 2 here, so the delay moves to 3, one place later than for
// an image.
FUNCTION(ShowTextFunction) {
  ShowSplash(SplashRequest::Kind::Text, args, [args](SplashRequest &request) {
    request.BackColor = Integer(args, 2);
    request.DelayMs = DelayOf(args, 3);
  });
}

FUNCTION(ShowInfoFunction) {
  ShowGameInformation();
}

FUNCTION(HighscoreShowFunction) {
  ShowHighscores(Integer(args, 0));
}
FUNCTION(HighscoreClearFunction) {
  ClearHighscores();
}
FUNCTION(HighscoreAddFunction) {
  AddHighscore(args[0].Str, Integer(args, 1));
}
FUNCTION(HighscoreValueFunction) {
  result.SetReal(HighscoreValue(Integer(args, 0)));
}
FUNCTION(HighscoreNameFunction) {
  result.SetString(HighscoreName(Integer(args, 0)));
}

FUNCTION(ShowMessageFunction) {
  ShowMessageText(args[0].Str);
}

FUNCTION(ShowQuestionFunction) {
  result.SetReal(AskQuestion(args[0].Str) ? 1 : 0);
}

// In exclusive mode no dialog shows: the menu and the input dialogs below then answer as
// when cancelled.
FUNCTION(ShowMenuFunction) {
  // -1 stands for nothing chosen, so item 0 still counts as an answer and does not bring in the
  // default.
  int chosen = -1;
  if (!ExclusiveMode())
    if (IDialogs *dialogs = Dialogs()) chosen = dialogs->ShowMenu(args[0].Str);
  result.SetReal(chosen >= 0 ? double(chosen) : Number(args, 1));
}

// The text of an input box, or nothing when it was cancelled or not shown.
std::optional<std::string> AskText(const std::string &prompt, const std::string &initial) {
  if (ExclusiveMode()) return std::nullopt;
  IDialogs *dialogs = Dialogs();
  std::optional<std::string> text =
      dialogs ? dialogs->AskText(WithLineBreaks(prompt), initial) : std::nullopt;
  ClearInput();
  return text;
}

// A whole decimal number with an optional sign, blanks around it allowed; beyond the 32-bit
// range it saturates.
std::optional<int32_t> WholeNumber(const std::string &text) {
  size_t at = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  // Both searches fail together on an empty or blank text, so this test must come before text[at]
  // is read.
  if (at == std::string::npos) return std::nullopt;
  bool negative = text[at] == '-';
  if (text[at] == '-' || text[at] == '+') ++at;
  // A lone sign has moved at past end. A blank after the sign, as in "- 5", is refused in the loop
  // instead.
  if (at > end) return std::nullopt;
  double value = 0;
  for (size_t i = at; i <= end; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // Gathered in a double because a long row of digits would overflow an integer before
    // WholeToInt could limit it. For " -12 " the value goes 1, then 12, and is negated at the end.
    value = value * 10 + (text[i] - '0');
  }
  return WholeToInt(negative ? -value : value);
}

// A text that is no whole number gives the default, as a cancelled box does.
FUNCTION(GetIntegerFunction) {
  // The default is made an integer once, so the number shown in the box and the one returned on
  // failure agree.
  int32_t initial = Integer(args, 1);
  std::optional<std::string> text = AskText(args[0].Str, std::to_string(initial));
  std::optional<int32_t> number = text ? WholeNumber(*text) : std::nullopt;
  result.SetReal(number ? *number : initial);
}

FUNCTION(GetStringFunction) {
  std::optional<std::string> text = AskText(args[0].Str, args[1].Str);
  result.SetString(text ? CText(*text) : args[1].Str);
}

FUNCTION(GetColorFunction) {
  // Empty means cancelled or not shown, which keeps a chosen colour of 0 apart from no choice.
  std::optional<int32_t> color;
  if (!ExclusiveMode()) {
    if (IDialogs *dialogs = Dialogs()) color = dialogs->AskColor(Integer(args, 0));
    ClearInput();
  }
  result.SetReal(color ? double(*color) : Number(args, 0));
}

// Shared by the open and save functions, which differ only in the flag. A cancelled box, exclusive
// mode and a platform without dialogs all give back the second argument.
void AskFileName(bool save, const RValue *args, RValue &result) {
  std::optional<std::string> name;
  if (!ExclusiveMode()) {
    if (IDialogs *dialogs = Dialogs()) name = dialogs->AskFileName(save, args[0].Str, args[1].Str);
    ClearInput();
  }
  result.SetString(name ? CText(*name) : args[1].Str);
}
FUNCTION(GetOpenFilenameFunction) {
  AskFileName(false, args, result);
}
FUNCTION(GetSaveFilenameFunction) {
  AskFileName(true, args, result);
}

FUNCTION(KeyboardCheckFunction) {
  // Handled first, so that a script looping on this check can see a key change.
  ProcessMessages();
  const InputStateRecord &input = InputState();
  int32_t key = Integer(args, 0);
  bool any = false;
  // The whole table is scanned, entry 0 included. Apart from the two special codes below, a key
  // outside 1..vk::Count - 1 answers 0 and never indexes the table.
  for (int32_t state : input.Keys) any = any || state != 0;
  // vk_nokey (0) and vk_anykey (-1) ask about all keys.
  bool down = key == 0    ? !any
              : key == -1 ? any
                          : key >= 1 && key < vk::Count && input.Keys[size_t(key)] != 0;
  result.SetReal(down ? 1 : 0);
}

// Asks the platform's input directly and ignores the InputState record, so no messages are handled
// first. Codes 0 and -1 have no special meaning here and answer 0, as does a platform without
// input.
FUNCTION(KeyboardCheckDirectFunction) {
  int32_t key = Integer(args, 0);
  IInput *input = CurrentPlatform().Input;
  result.SetReal(key >= 1 && key < vk::Count && input && input->KeyDownDirect(key) ? 1 : 0);
}

FUNCTION(MouseCheckButtonFunction) {
  ProcessMessages();
  int32_t button = Integer(args, 0);
  // Scripts number the buttons from 1 and the table from 0, so button 3 reads MouseButtons[2]; the
  // range test must come before the index.
  bool down = button >= 1 && button <= 3 && InputState().MouseButtons[size_t(button - 1)] != 0;
  result.SetReal(down ? 1 : 0);
}

// The joystick the first argument names: 2 the second, anything else the first.
std::optional<JoystickState> ReadJoystick(const RValue *args) {
  IJoystick *joystick = CurrentPlatform().Joystick;
  JoystickState stick;
  // A platform without joysticks and a stick that cannot be read give the same empty result, so
  // callers need one test and choose their own neutral answer.
  if (!joystick || !joystick->Read(Integer(args, 0) == 2 ? 2 : 1, stick)) return std::nullopt;
  return stick;
}

// An axis from 0..65535 to about -1..1.
double AxisPosition(int raw) {
  // 0 gives -1, 32767 gives 0, and 65535 gives about 1.00003, so the upper end lies slightly above
  // 1.
  return raw / 32767.0 - 1;
}

FUNCTION(JoystickExistsFunction) {
  result.SetReal(ReadJoystick(args) ? 1 : 0);
}
FUNCTION(JoystickDirectionFunction) {
  std::optional<JoystickState> stick = ReadJoystick(args);
  // Without a stick the answer is the 5 of the numeric pad, its middle key, and not 0.
  result.SetReal(stick ? JoystickDirectionKey(*stick) : vk::Numpad0 + 5);
}
FUNCTION(JoystickCheckButtonFunction) {
  std::optional<JoystickState> stick = ReadJoystick(args);
  int32_t button = Integer(args, 1);
  // Button n is bit n - 1 of Buttons: button 3 tests 1 << 2 = 4. The test of stick stands first
  // because an empty one must not be read.
  bool down = stick && button >= 1 && button <= 4 && (stick->Buttons & (1 << (button - 1)));
  result.SetReal(down ? 1 : 0);
}
FUNCTION(JoystickXposFunction) {
  std::optional<JoystickState> stick = ReadJoystick(args);
  // Without a stick the position is 0, the same as for a centred axis; joystick_exists tells the
  // two apart.
  result.SetReal(stick ? AxisPosition(stick->X) : 0);
}
FUNCTION(JoystickYposFunction) {
  std::optional<JoystickState> stick = ReadJoystick(args);
  result.SetReal(stick ? AxisPosition(stick->Y) : 0);
}
FUNCTION(JoystickZposFunction) {
  std::optional<JoystickState> stick = ReadJoystick(args);
  result.SetReal(stick ? AxisPosition(stick->Z) : 0);
}

FUNCTION(KeyboardClearFunction) {
  int32_t key = Integer(args, 0);
  // Clears a single entry. The any-key code -1 of keyboard_check is out of range here and does
  // nothing.
  if (key >= 0 && key < vk::Count) InputState().Keys[size_t(key)] = 0;
}
FUNCTION(MouseClearFunction) {
  int32_t button = Integer(args, 0);
  if (button >= 1 && button <= 3) InputState().MouseButtons[size_t(button - 1)] = 0;
}
FUNCTION(IoClearFunction) {
  ClearInputVariables();
  ClearInput();
}
FUNCTION(IoHandleFunction) {
  ProcessMessages();
}

// Sleeping between the rounds keeps the wait off the processor; a close request ends it as
// a key does (it sets keyboard_lastkey).
FUNCTION(KeyboardWaitFunction) {
  InputStateRecord &input = InputState();
  // Reset first, or a key pressed before the call would end the wait at once. input is a
  // reference, so the loop sees later changes to the record.
  input.KeyboardLastKey = 0;
  const Platform &platform = CurrentPlatform();
  // Without a pump no key could arrive, and without a clock the loop could not rest, so the wait
  // is given up.
  if (!platform.MessagePump || !platform.Clock) return;
  for (;;) {
    CheckInterrupt();
    platform.MessagePump->ProcessMessagesAwaitingInput();
    // Tested before the sleep, so a key that has just arrived ends the wait without another pause.
    if (input.KeyboardLastKey != 0) return;
    platform.Clock->Sleep(50);
  }
}

}  // namespace

// Each call gives the script name, the handler, the arguments as name:type and the result type.
// The arguments stand in the order in which the handler indexes args: show_text lists delay fourth
// and ShowTextFunction reads it at index 3. A change of order here needs the same change in the
// handler.
void RegisterInteractionFunctions() {
  RegisterFunction("show_image", ShowImageFunction, "fname:text full:flag delay:integer", "none");
  RegisterFunction("show_video", ShowVideoFunction, "fname:text full:flag loop:flag", "none");
  RegisterFunction("show_text", ShowTextFunction,
                   "fname:text full:flag backcol:color delay:integer", "none");
  RegisterFunction("show_info", ShowInfoFunction, "", "none");
  RegisterFunction("highscore_show", HighscoreShowFunction, "score:integer", "none");
  RegisterFunction("highscore_clear", HighscoreClearFunction, "", "none");
  RegisterFunction("highscore_add", HighscoreAddFunction, "name:text score:integer", "none");
  RegisterFunction("highscore_value", HighscoreValueFunction, "place:integer", "integer");
  RegisterFunction("highscore_name", HighscoreNameFunction, "place:integer", "text");
  RegisterFunction("show_message", ShowMessageFunction, "str:text", "none");
  RegisterFunction("show_question", ShowQuestionFunction, "str:text", "flag");
  RegisterFunction("show_menu", ShowMenuFunction, "items:text default:integer", "integer");
  RegisterFunction("get_integer", GetIntegerFunction, "prompt:text default:integer", "integer");
  RegisterFunction("get_string", GetStringFunction, "prompt:text default:text", "text");
  RegisterFunction("get_color", GetColorFunction, "default:color", "color");
  RegisterFunction("get_open_filename", GetOpenFilenameFunction, "filter:text fname:text", "text");
  RegisterFunction("get_save_filename", GetSaveFilenameFunction, "filter:text fname:text", "text");
  RegisterFunction("keyboard_check", KeyboardCheckFunction, "key:key", "flag");
  RegisterFunction("keyboard_check_direct", KeyboardCheckDirectFunction, "key:key", "flag");
  RegisterFunction("mouse_check_button", MouseCheckButtonFunction, "button:integer", "flag");
  RegisterFunction("joystick_exists", JoystickExistsFunction, "id:integer", "flag");
  RegisterFunction("joystick_direction", JoystickDirectionFunction, "id:integer", "key");
  RegisterFunction("joystick_check_button", JoystickCheckButtonFunction,
                   "id:integer button:integer", "flag");
  RegisterFunction("joystick_xpos", JoystickXposFunction, "id:integer", "real");
  RegisterFunction("joystick_ypos", JoystickYposFunction, "id:integer", "real");
  RegisterFunction("joystick_zpos", JoystickZposFunction, "id:integer", "real");
  RegisterFunction("keyboard_clear", KeyboardClearFunction, "key:key", "none");
  RegisterFunction("mouse_clear", MouseClearFunction, "button:integer", "none");
  RegisterFunction("io_clear", IoClearFunction, "", "none");
  RegisterFunction("io_handle", IoHandleFunction, "", "none");
  RegisterFunction("keyboard_wait", KeyboardWaitFunction, "", "none");
}
