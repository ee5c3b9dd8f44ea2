#pragma once

#include <string>
#include <vector>

#include "script/Code_Value.h"

// What the debug window shows and does, without the window: the loop controls with the
// enabled state of their buttons, the speed and instance texts, and the watched
// expressions with their values. The form only draws this and forwards its buttons.
class CDebugger {
 public:
  std::string SpeedText = "Speed: 0 fps";
  std::string InstancesText = "Instances: 0";
  bool RunEnabled = false;
  bool PauseEnabled = true;
  bool StepEnabled = false;
  // The watched expressions and their values as last shown, row for row.
  std::vector<std::string> Expressions;
  std::vector<std::string> Values;

  // The texts after a step: speed, instances, and every expression compiled anew and
  // evaluated quietly without an instance ("ERROR" for one that fails).
  void Update();

  void Restart();
  // Resumes a paused game: returns when the game pauses again or ends.
  void Continue();
  void Pause();
  void Step();
  void Stop();
  // The window was closed by its close box. A paused game would have nothing left to
  // resume it, so it stops; a running game plays on without the window.
  void Closed();

  // A non-empty text becomes a new last expression.
  void Add(const std::string &expression);
  // Row `row` takes the text (also when empty); a row past the last adds as Add does.
  void Change(int row, const std::string &expression);
  // Removes a row; nothing for a row that holds no expression.
  void Delete(int row);
  void DeleteAll();
};

// A watch value as the window shows it: a string unchanged, a whole number as an integer,
// any other real with two decimals.
std::string WatchValueText(const RValue &value);
