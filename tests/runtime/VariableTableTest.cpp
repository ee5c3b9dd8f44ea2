/*
 * Runs short pieces of script code on one instance and compares the text of an expression
 * evaluated afterwards, to pin what reading and writing the built-in variables does. The script
 * cases go through After(): run, stop at an error, evaluate, format. Game state carries over from
 * one After() call to the next within a test, so the table of cases rebuilds the world before each
 * row. One test skips scripts and looks up ids by name.
 */
#include "RuntimeWorld.h"
#include "graphics/Graphics_GDI.h"
#include "graphics/Graphics_Main.h"
#include "oracle/Code_Walk.h"
#include "script/Code_Code.h"
#include "script/Variable_BuiltIn.h"

namespace {

class GameVariables : public RuntimeWorld {
 protected:
  void SetUp() override {
    RuntimeWorld::SetUp();
    AddBoxSprite(0, 0, 0, 9, 9, 2, 3);
    // AddBoxSprite sets the box and origin but no size or image count, which the sprite_width and
    // image_number cases need.
    game.Sprites.Get(0)->Width = 10;
    game.Sprites.Get(0)->Height = 12;
    game.Sprites.Get(0)->ImageCount = 3;
    AddObject(0, "obj").SpriteIndex = 0;
    // Counts performances of event 6 in global.lost. SetUp creates that variable further down,
    // because the action reads it before adding 1.
    AddAction(0, ev_other, 6, 35, {"global.lost", "global.lost + 1"});
    game.Rooms.Set(0, "r0", std::make_unique<CRoom>());
    game.Rooms.Set(1, "r1", std::make_unique<CRoom>());
    // Reversed, so that room_first * 10 + room_last gives 10; in index order it would give 1.
    game.RoomOrder.Rooms = {1, 0};
    MakeRoom().Caption = "Start";
    self = Add(0, 100, 100);
    GlobalVariables().Set(InternVariableName("lost"), 0, RValue(0.0));
  }
  // Runs the code on the instance and gives the expression's value as text, or the error.
  std::string After(const std::string &code, const std::string &expression) {
    LastError().Flag = false;
    auto statements = CCode::Compile(code);
    if (statements->Tokens) {
      RValue result;
      Acode state(*statements->Tokens, statements->Text, self, self, result);
      RunCodeTop(state);
    }
    if (LastError().Flag) return "error: " + LastError().Message;
    RValue value = CCode::Compile(expression)->EvaluateUnreported(self, self);
    if (LastError().Flag) return "error: " + LastError().Message;
    if (value.IsString()) return "'" + value.Str.str() + "'";
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value.Real);
    return text;
  }
  CInstance *self = nullptr;
};

TEST_F(GameVariables, TheTablesHoldEveryEntryAtItsId) {
  // 93 entries take the ids 0 to 92 and 35 take 1000 to 1034, so the last id of each table is
  // among those looked up below.
  EXPECT_EQ(GlobalBuiltInCount(), 93);
  EXPECT_EQ(InstanceBuiltInCount(), 35);
  struct Case {
    const char *Name;
    int32_t Id;
  };
  for (Case c :
       {Case{"argument9", 10}, Case{"room", 11}, Case{"instance_id", 23},
        Case{"background_vspeed", 39}, Case{"view_object", 53}, Case{"keyboard_string", 60},
        Case{"current_second", 75}, Case{"screen_height", 87}, Case{"secure_mode", 92},
        Case{"x", 1000}, Case{"alarm", 1015}, Case{"image_number", 1027}, Case{"mask_index", 1034}})
    EXPECT_EQ(LookUpBuiltInVariable(c.Name), c.Id) << c.Name;
}

TEST_F(GameVariables, WritingHasTheEffectsOfTheEntry) {
  struct Case {
    const char *Code, *Expression, *Expected;
  };
  // Some results worked out: x = 110 less the origin 2 puts the box at 108; image_scale 2 gives 10
  // * 2 + 3 * 2 = 26; 2.5 goes to 2 and 3.5 to 4, as halves round to the even number; alarm[9] and
  // argument[12] fall back on element 0.
  const Case cases[] = {
      {"direction = -90", "direction", "270"},
      {"direction = 725", "direction", "5"},
      {"hspeed = 3; vspeed = -4", "speed", "5"},
      {"speed = 2; direction = 180", "hspeed", "-2"},
      {"x = 110", "bbox_left", "108"},
      {"image_index = 2.5", "image_index", "2"},
      {"image_index = 3.5", "image_index", "4"},
      {"image_single = 0.5", "image_single", "0"},
      {"alarm[9] = 5", "alarm[0]", "5"},
      {"alarm[3] = 2.5", "alarm[3]", "2"},
      {"visible = 0.5", "visible", "0"},
      {"visible = 0.6", "visible", "1"},
      {"image_scale = 2", "sprite_width + sprite_yoffset", "26"},
      {"sprite_index = 7", "image_number + sprite_width", "0"},
      {"", "image_number", "3"},
      {"", "instance_id[instance_number(all)]", "-4"},
      {"", "instance_id[0]", "100001"},
      {"", "room_first * 10 + room_last", "10"},
      {"room_caption = 5", "room_caption", "''"},
      {"room_speed = 31.5", "room_speed", "32"},
      {"view_x[3] = 7", "view_x[3] + view_x[-1]", "7"},
      {"view_x[-1] = 9", "view_x[0]", "9"},
      {"background_x[2] = 1.5", "background_x[2]", "1.5"},
      {"brush_style = 9", "brush_style", "1"},
      {"brush_style = 4", "brush_style", "4"},
      {"font_style = 3", "font_style", "3"},
      {"font_style = 5", "font_style", "0"},
      {"screen_width = 320", "screen_width * 1000 + screen_height", "320480"},
      {"show_score = 0", "show_score", "0"},
      {"keyboard_string = 'abc'", "keyboard_string", "'abc'"},
      {"argument[12] = 'a'", "argument0", "'a'"},
      {"argument[3] = 4", "argument3", "4"},
      {"score = 7.5", "score", "8"},
      {"transition_steps = 3", "transition_steps", "3"},
      {"", "current_year * 100 + current_month", "200001"},
      {"", "event_type", "0"},
      {"", "secure_mode", "0"},
      {"room_first = 2", "0", "error: Cannot assign a value to the variable."},
      {"image_number = 2", "0", "error: Cannot assign a value to the variable."},
  };
  for (const Case &c : cases) {
    SetUp();
    EXPECT_EQ(After(c.Code, c.Expression), c.Expected) << c.Code << " then " << c.Expression;
  }
}

// The event comes when lives go from above 0 to 0 or less, so the second 0 and the -2 add nothing.
// The count runs on across the calls: 1 after the second, 2 after 1 drops to -1.
TEST_F(GameVariables, LivesFallingToZeroPerformNoMoreLivesOnce) {
  EXPECT_EQ(After("lives = 0", "global.lost"), "0");  // lives start below 1
  EXPECT_EQ(After("lives = 3; lives = 0; lives = 0; lives = -2", "global.lost"), "1");
  EXPECT_EQ(After("lives = 1; lives = -1", "global.lost"), "2");
}

TEST_F(GameVariables, AssigningXToItselfChangesNothing) {
  self->bbox_left = 12345;  // a box that would be recomputed by a real move
  EXPECT_EQ(After("x = x", "bbox_left"), "12345");
  // A real move from 100 to 101 recomputes the box: 101 - 2 = 99.
  EXPECT_EQ(After("x = x + 1", "bbox_left"), "99");
}

TEST_F(GameVariables, GoingToARoomThatDoesNotExistIsFatal) {
  // The error box appears while a game runs, and the checks below read its text from the log.
  SetGameRunning(true);
  EXPECT_EQ(After("room = 1", "0"), "0");
  EXPECT_EQ(RunState().RoomRequest, 1);
  After("room = 5", "0");
  EXPECT_EQ(RunState().RoomRequest, EndRequest);
  ASSERT_EQ(platform.Dialogs.Log.size(), 1u);
  EXPECT_NE(platform.Dialogs.Log[0].find("FATAL ERROR"), std::string::npos);
  EXPECT_NE(platform.Dialogs.Log[0].find("Unexisting room number: 5"), std::string::npos);
  SetGameRunning(false);
}

}  // namespace
