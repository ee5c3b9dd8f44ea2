/*
 * Holds the state of a debug window as texts, button flags and rows, and passes its controls to
 * the run loop. Update rebuilds the texts and evaluates each watched expression; Add and Change
 * lead to it, while Delete and DeleteAll only drop rows. Continue and Pause first check the shared
 * run state and do nothing when it does not fit.
 */
#include "Runner_Debug.h"

#include <cmath>
#include <cstdio>

#include "Support_Math.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Main.h"
#include "script/Code_Code.h"

std::string WatchValueText(const RValue &value) {
  if (value.IsString()) return value.Str;
  double rounded = RoundHalfEven(value.Real);
  // Room for the largest double, which "%.0f" prints with 309 digits.
  char text[400];
  // An integer beyond 64 bits still prints all its digits; -0 prints as 0.
  if (value.Real == rounded && std::fabs(rounded) < 9.2e18)
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(rounded));
  else if (value.Real == rounded)
    std::snprintf(text, sizeof text, "%.0f", rounded);
  else
    std::snprintf(text, sizeof text, "%.2f", value.Real);
  return text;
}

void CDebugger::Update() {
  SpeedText = "speed: " + std::to_string(RunState().Fps) + " fps";
  const CRunningRoom *room = CurrentRoom();
  InstancesText = "instances: " + std::to_string(room ? room->InstanceCount() : 0);
  Values.resize(Expressions.size());
  for (size_t i = 0; i < Expressions.size(); ++i)
    Values[i] = WatchValueText(CCode::Compile(Expressions[i])->EvaluateQuietly());
}

void CDebugger::Restart() {
  RequestRestart();
}

void CDebugger::Continue() {
  const RunStateRecord &state = RunState();
  if (!state.Running || !state.Paused) return;
  // The flags are set before Run because it returns only at the next pause or the end; set
  // afterwards, they would overwrite what Pause stored meanwhile.
  RunEnabled = false;
  PauseEnabled = true;
  StepEnabled = false;
  Run();
}

void CDebugger::Pause() {
  const RunStateRecord &state = RunState();
  if (!state.Running || state.Paused) return;
  RunEnabled = true;
  PauseEnabled = false;
  StepEnabled = true;
  ::Pause();
}

void CDebugger::Step() {
  StepOnce();
}

void CDebugger::Stop() {
  if (RunState().Running) ::Stop();
}

void CDebugger::Closed() {
  if (RunState().Paused) Stop();
}

void CDebugger::Add(const std::string &expression) {
  if (expression.empty()) return;
  Expressions.push_back(expression);
  Update();
}

void CDebugger::Change(int row, const std::string &expression) {
  if (row < 0) return;
  if (size_t(row) >= Expressions.size()) {
    // Add ignores an empty text, so clearing a row past the last creates nothing.
    Add(expression);
    return;
  }
  Expressions[size_t(row)] = expression;
  Update();
}

void CDebugger::Delete(int row) {
  if (row < 0 || size_t(row) >= Expressions.size()) return;
  Expressions.erase(Expressions.begin() + row);
  // Values gets its size in Update, so it can be shorter than Expressions here.
  if (size_t(row) < Values.size()) Values.erase(Values.begin() + row);
}

void CDebugger::DeleteAll() {
  Expressions.clear();
  Values.clear();
}
