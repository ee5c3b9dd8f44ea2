#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game_Data.h"
#include "Game_Prepare.h"
#include "Runner_Register.h"
#include "platform/headless/Headless_Platform.h"
#include "runtime/Event_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Room_Change.h"
#include "runtime/Room_Running.h"
#include "runtime/Run_Host.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_World.h"
#include "script/Code_Code.h"
#include "script/Code_Execute.h"
#include "script/Code_Variable.h"

// A small game for running code: named scripts and objects, a running room with
// instances, and a self and an other instance that code runs with.
class ScriptWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterBuiltIns();
    ResetGameWorld(game);
  }
  void TearDown() override { ResetGameWorld(TheGame()); }

  // Scripts must be added before the code that calls them is compiled.
  void AddScript(int index, const std::string &name, const std::string &source) {
    auto script = std::make_unique<CScript>();
    script->Source = source;
    game.Scripts.Set(index, name, std::move(script));
    CompileScript(*game.Scripts.Get(index));
  }
  void AddObject(int index, const std::string &name) {
    game.Objects.Set(index, name, std::make_unique<CObject>());
  }
  // A room holding instances of objects 0..objectCount-1, made current.
  void MakeRoom(int objectCount) {
    room = std::make_unique<CRunningRoom>(objectCount);
    SetCurrentRoom(room.get());
  }
  CInstance *AddInstance(int32_t id, int32_t object) {
    auto instance = std::make_unique<CInstance>();
    instance->id = id;
    instance->object_index = object;
    return room->AddInstance(std::move(instance));
  }

 public:
  // Runs code as statements with self and other; the value of its return.
  RValue Run(const std::string &text) {
    LastError().Flag = false;
    return CCode::Compile(text)->Run(&self, &other);
  }
  // Evaluates an expression with self and other, leaving any error in the record.
  RValue Eval(const std::string &text) {
    LastError().Flag = false;  // constant code leaves the record alone
    return CCode::Compile(text)->EvaluateUnreported(&self, &other);
  }
  // The error of the last run or evaluation, empty when there was none.
  static std::string Error() { return LastError().Flag ? LastError().Message : std::string(); }

 protected:
  CGameData game;
  HeadlessPlatform platform;
  std::unique_ptr<CRunningRoom> room;
  CInstance self, other;
};

// The value as a test shows it: a real as %.17g, a string in quotes.
inline std::string Show(const RValue &value) {
  if (value.IsString()) return "'" + value.Str.str() + "'";
  if (value.IsReference()) return "<reference>";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", value.Real);
  return buffer;
}
