#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// A small game built in code: sprites (with or without pixels), objects whose events run
// code, and a running room made current.
class RuntimeWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterBuiltIns();
    ResetGameWorld(game);
    game.LastInstanceId = 100000;
  }
  void TearDown() override { ResetGameWorld(TheGame()); }

  // A sprite whose pixels are given as rows of '#' (solid) and '.' (transparent); the
  // bounding box is the whole image.
  int AddSprite(int index, std::vector<std::string> rows, int xOrigin = 0, int yOrigin = 0,
                bool precise = true) {
    auto sprite = std::make_unique<CSprite>();
    sprite->Height = int(rows.size());
    sprite->Width = int(rows[0].size());
    sprite->XOrigin = xOrigin;
    sprite->YOrigin = yOrigin;
    sprite->BBoxRight = sprite->Width - 1;
    sprite->BBoxBottom = sprite->Height - 1;
    sprite->Precise = precise;
    sprite->ImageCount = 1;
    auto image = std::make_unique<Bitmap24>();
    image->Width = sprite->Width;
    image->Height = sprite->Height;
    image->Pixels.assign(size_t(image->Width * image->Height * 3), 0);
    // The bottom-left pixel gives the transparent colour, so it is always transparent here.
    for (int y = 0; y < image->Height; ++y)
      for (int x = 0; x < image->Width; ++x)
        if (rows[size_t(y)][size_t(x)] == '#') image->Row(y)[x * 3] = 255;
    std::vector<std::unique_ptr<Bitmap24>> images;
    images.push_back(std::move(image));
    sprite->SetImages(std::move(images));
    game.Sprites.Set(index, "spr" + std::to_string(index), std::move(sprite));
    game.Masks.Build(game.Sprites);
    return index;
  }
  // A sprite without pixels whose box is given in image pixels.
  int AddBoxSprite(int index, int left, int top, int right, int bottom, int xOrigin, int yOrigin) {
    auto sprite = std::make_unique<CSprite>();
    sprite->BBoxLeft = left;
    sprite->BBoxTop = top;
    sprite->BBoxRight = right;
    sprite->BBoxBottom = bottom;
    sprite->XOrigin = xOrigin;
    sprite->YOrigin = yOrigin;
    sprite->Precise = false;
    game.Sprites.Set(index, "box" + std::to_string(index), std::move(sprite));
    return index;
  }

  CObject &AddObject(int index, const std::string &name) {
    game.Objects.Set(index, name, std::make_unique<CObject>());
    return *game.Objects.Get(index);
  }
  // Appends an action to an event of an object; its arguments are compiled at once.
  CAction &AddAction(int object, int kind, int number, int actionId,
                     std::vector<std::string> arguments = {}, int appliesTo = -1) {
    auto action = std::make_unique<CAction>();
    action->ActionId = actionId;
    action->AppliesTo = appliesTo;
    action->Arguments = std::move(arguments);
    CompileAction(*action);
    CEvent *event = game.Objects.Get(object)->GetEvent(kind, number);
    event->Actions.push_back(std::move(action));
    return *event->Actions.back();
  }
  void AddCode(int object, int kind, int number, const std::string &code) {
    AddAction(object, kind, number, 34, {code});
  }

  CRunningRoom &MakeRoom() {
    room = std::make_unique<CRunningRoom>(game.Objects.Count());
    SetCurrentRoom(room.get());
    return *room;
  }
  CInstance *Add(int object, double x, double y) { return room->AddInstance(object, x, y); }

  // A global variable's number, or -1 when it has none.
  double Global(const std::string &name) {
    RValue value;
    if (!GlobalVariables().Get(InternVariableName(name), 0, value)) return -1;
    return value.Real;
  }

  CGameData game;
  HeadlessPlatform platform;
  std::unique_ptr<CRunningRoom> room;
};
