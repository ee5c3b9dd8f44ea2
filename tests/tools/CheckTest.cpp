/*
 * Builds small games in memory, writes them to game files and runs the vnt program on them,
 * comparing its output and exit status with what is expected. One game without problems is the
 * base: each case changes a fresh copy of it in one way, so the lines printed belong to that
 * change. The check gives status 0 for a game without errors, 1 for problems and 2 for a wrong
 * command line. A further test plays a game with broken references, to show that the check's
 * findings do not stop it from running.
 */
#include <functional>

#include "Game_Write.h"
#include "ToolTest.h"

using namespace tooltest;

namespace {

// The default of -1 names no particular object; a case passes 6 to make the action apply to an
// object that is not there.
std::unique_ptr<CAction> Action(int id, std::vector<std::string> arguments, int appliesTo = -1) {
  auto action = std::make_unique<CAction>();
  action->ActionId = id;
  action->AppliesTo = appliesTo;
  action->Arguments = std::move(arguments);
  return action;
}

// Code is the single argument of action 34, so messages about it say "argument 1". The action goes
// to the end of its event: a second call for the same event makes action 2. The expected texts
// show the kinds used here: 0 creation, 2 alarm, 3 step, 4 collision with object `number`, 8 draw.
void AddCode(CObject &object, int kind, int number, const std::string &code) {
  object.GetEvent(kind, number)->Actions.push_back(Action(34, {code}));
}

// A small game with nothing to find: a sprite, a sound, a background, a script, a ball
// that moves by a variable its creation sets, a wall, and a room with a ball, a layer and
// a view.
CGameData CleanGame() {
  CGameData game;
  game.ModeWord = 2;
  game.Sprites.Set(0, "spr_ball", std::make_unique<CSprite>());
  auto sound = std::make_unique<CSound>();
  game.Sounds.Set(0, "snd_hit", std::move(sound));
  game.Backgrounds.Set(0, "bck_sky", std::make_unique<CBackground>());
  auto script = std::make_unique<CScript>();
  script->Source = "return argument0 + 1";
  game.Scripts.Set(0, "scr_next", std::move(script));
  auto ball = std::make_unique<CObject>();
  ball->SpriteIndex = 0;
  // This assignment is what keeps the read of speed_x in the step event from being reported as a
  // variable never assigned.
  AddCode(*ball, 0, 0, "speed_x = 2;\r\nsprite_index = spr_ball");
  // Takes the first place in the step event, so an action that a case adds there is reported as
  // action 2.
  AddCode(*ball, 3, 0, "x = scr_next(x) + speed_x;\r\nwith (obj_wall) y += 1");
  // The collision is with object 1, obj_wall, and the sound is given by name; a case misspells
  // that name in place.
  ball->GetEvent(4, 1)->Actions.push_back(Action(17, {"snd_hit", "0"}));
  game.Objects.Set(0, "obj_ball", std::move(ball));
  game.Objects.Set(1, "obj_wall", std::make_unique<CObject>());
  auto room = std::make_unique<CRoom>();
  // Only layer 0 and view 0 are filled, which leaves layer 1 and view 2 free for the cases to
  // point at missing resources.
  room->Backgrounds[0].Index = 0;
  room->Views[0].Object = 0;
  // The third value is the object's index and the fourth the instance's id, which LastInstanceId
  // below has to match.
  room->Instances.push_back({32, 32, 0, 100001});
  game.Rooms.Set(0, "rm_one", std::move(room));
  // Places in the order are counted from 1 in the messages, so a room pushed behind this one is
  // place 2, while layers and views are counted from 0.
  game.RoomOrder.Rooms = {0};
  game.LastInstanceId = 100001;
  return game;
}

// The game owns the ball, so the reference must not outlive it.
CObject &Ball(CGameData &game) {
  return *game.Objects.Get(0);
}

class Check : public ToolTest {};

// One problem per case, put into the clean game: the lines the check prints for it, and
// whether it is an error (status 1) or a warning (status 0, 1 with --strict).
TEST_F(Check, EachProblemIsNamedWithItsPlace) {
  struct Case {
    const char *Problem;
    std::function<void(CGameData &)> Make;
    std::string Expected;
    // Set only where warnings are all that is found. The case with names after a syntax error
    // expects a warning line too, but its errors already make the status 1.
    bool Warning = false;
  };
  const Case cases[] = {
      {"a syntax error", [](CGameData &g) { AddCode(Ball(g), 8, 0, "a = 1\r\nb = )"); },
       "object obj_ball, Draw Event, action 1, argument 1: line 2, column 6: Unexpected symbol\n"},
      {"an object's sprite", [](CGameData &g) { Ball(g).SpriteIndex = 5; },
       "object obj_ball: its sprite, 5, does not exist\n"},
      {"an object's mask", [](CGameData &g) { Ball(g).MaskIndex = 3; },
       "object obj_ball: its mask, sprite 3, does not exist\n"},
      {"an object's parent", [](CGameData &g) { Ball(g).ParentIndex = 9; },
       "object obj_ball: its parent, object 9, does not exist\n"},
      {"parents in a circle",
       [](CGameData &g) {
         // With object 0 under 1 and 1 under 0, the circle is reported once for each object in it,
         // each time starting from that object.
         Ball(g).ParentIndex = 1;
         g.Objects.Get(1)->ParentIndex = 0;
       },
       "object obj_ball: its parents lead back to itself: obj_ball -> obj_wall -> obj_ball\n"
       "object obj_wall: its parents lead back to itself: obj_wall -> obj_ball -> obj_wall\n"},
      {"a collision event",
       [](CGameData &g) { Ball(g).GetEvent(4, 7)->Actions.push_back(Action(14, {})); },
       "object obj_ball, Collision Event with <undefined>: the other object, 7, does not exist\n"},
      {"the object an action applies to",
       [](CGameData &g) { Ball(g).GetEvent(3, 0)->Actions.push_back(Action(14, {}, 6)); },
       "object obj_ball, Step Event, action 2: it applies to object 6, which does not exist\n"},
      {"an action's object by number",
       [](CGameData &g) {
         // The object is given as the text "4" rather than by a name, so the message speaks of a
         // number and has no line or column.
         Ball(g).GetEvent(3, 0)->Actions.push_back(Action(13, {"4", "x", "y"}));
       },
       "object obj_ball, Step Event, action 2, argument 1: object 4 does not exist\n"},
      {"an action's sound by a name of nothing",
       [](CGameData &g) { Ball(g).GetEvent(4, 1)->Actions[0]->Arguments[0] = "snd_hti"; },
       "object obj_ball, Collision Event with obj_wall, action 1, argument 1: line 1, column 1: "
       "snd_hti names no sound\n"},
      {"a room's instance",
       [](CGameData &g) {
         g.Rooms.Get(0)->Instances.push_back({0, 0, 4, 100002});
       },
       "room rm_one, instance 100002: its object, 4, does not exist\n"},
      {"a room's layer", [](CGameData &g) { g.Rooms.Get(0)->Backgrounds[1].Index = 2; },
       "room rm_one, background layer 1: background 2 does not exist\n"},
      {"a room's view", [](CGameData &g) { g.Rooms.Get(0)->Views[2].Object = 8; },
       "room rm_one, view 2: it follows object 8, which does not exist\n"},
      {"the room order", [](CGameData &g) { g.RoomOrder.Rooms.push_back(3); },
       "room order, place 2: room 3 does not exist\n"},
      {"an object name in code",
       [](CGameData &g) { AddCode(Ball(g), 8, 0, "with (obj_wal) y = 0;\r\nobj_bal.x = 1"); },
       "object obj_ball, Draw Event, action 1, argument 1: line 1, column 7: obj_wal names no "
       "object\n"
       "object obj_ball, Draw Event, action 1, argument 1: line 2, column 2: obj_bal names no "
       "object\n"},
      {"a sprite name in code",
       [](CGameData &g) { AddCode(Ball(g), 8, 0, "if sprite_index == spr_bal exit"); },
       "object obj_ball, Draw Event, action 1, argument 1: line 1, column 20: spr_bal names no "
       "sprite\n"},
      {"resource names given to built-in functions",
       [](CGameData &g) {
         // The function called decides which kind of resource its argument should name: an object
         // for instance_create, a sound for sound_play. The unknown names are reported as such,
         // not as variables never assigned.
         AddCode(Ball(g), 8, 0, "instance_create(x, y, obj_bulet);\r\nsound_play(snd_hti)");
       },
       "object obj_ball, Draw Event, action 1, argument 1: line 1, column 23: obj_bulet names no "
       "object\n"
       "object obj_ball, Draw Event, action 1, argument 1: line 2, column 13: snd_hti names no "
       "sound\n"},
      {"a call of an unknown name",
       [](CGameData &g) { AddCode(Ball(g), 8, 0, "x = clampx(x, 0, 10);"); },
       "object obj_ball, Draw Event, action 1, argument 1: line 1, column 5: clampx is neither a "
       "built-in function nor a script\n"},
      // Only what comes before a syntax error can run: names after it are not looked at,
      // and an assignment after it assigns nothing.
      {"names after a syntax error",
       [](CGameData &g) {
         AddCode(Ball(g), 8, 0, "with (obj_wal) y = 0;\r\nb = )\r\nspeed_y = obj_bal.x");
         AddCode(Ball(g), 8, 0, "x = speed_y");
       },
       "object obj_ball, Draw Event, action 1, argument 1: line 1, column 7: obj_wal names no "
       "object\n"
       "object obj_ball, Draw Event, action 1, argument 1: line 2, column 6: Unexpected symbol\n"
       "object obj_ball, Draw Event, action 2, argument 1: line 1, column 5: warning: the "
       "variable speed_y is read, but no code of the game assigns it\n"},
      {"a variable never assigned",
       [](CGameData &g) { AddCode(Ball(g), 8, 0, "x = speed_y;\r\ny = speed_y"); },
       "object obj_ball, Draw Event, action 1, argument 1: line 1, column 5: warning: the "
       "variable speed_y is read, but no code of the game assigns it\n",
       true},
  };
  // The unchanged game must pass even with --strict, or the cases below could not tell their own
  // lines from those of the base.
  std::string clean = Path("clean.vnt").string();
  ASSERT_TRUE(WriteGameFile(CleanGame()).SaveToFile(clean));
  CommandResult result = RunVnt("check", {"--strict", clean});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Out, "");

  for (const Case &c : cases) {
    SCOPED_TRACE(c.Problem);
    // A new game each time keeps one case's problem out of the next; the file itself is written
    // over.
    CGameData game = CleanGame();
    c.Make(game);
    std::string path = Path("game.vnt").string();
    ASSERT_TRUE(WriteGameFile(game).SaveToFile(path));
    result = RunVnt("check", {path});
    EXPECT_EQ(result.Out, c.Expected);
    EXPECT_EQ(result.Status, c.Warning ? 0 : 1);
    // With --strict a warning alone is enough for status 1, and errors still give it.
    EXPECT_EQ(RunVnt("check", {"--strict", path}).Status, 1);
  }
}

// What the check finds it finds without changing how the game plays: the references are
// reported at run time as they always were.
TEST_F(Check, GamesWithProblemsPlayAsBefore) {
  CGameData game = CleanGame();
  AddCode(Ball(game), 2, 0, "x = clampx(x, 0, 10);");
  // These become actions 2 and 3 of the creation event, behind the code the clean game has there.
  // Action 2 fails on the missing object 4; action 3 must still run after that, since it sets the
  // alarm whose code calls clampx.
  Ball(game).GetEvent(0, 0)->Actions.push_back(Action(13, {"4", "0", "0"}));
  Ball(game).GetEvent(0, 0)->Actions.push_back(Action(34, {"alarm[0] = 1"}));
  std::string path = Path("game.vnt").string();
  ASSERT_TRUE(WriteGameFile(game).SaveToFile(path));
  EXPECT_EQ(RunVnt("check", {path}).Status, 1);
  // One answer for each of the two error dialogs, the creation event's first and then the alarm's.
  WriteBytes(Path("answers"), "ignore\nignore\n");
  CommandResult play = RunVnt("play", {"--steps", "3", "--dialogs", Path("answers").string(),
                                       "--store", Path("store").string(), path});
  EXPECT_EQ(play.Status, 0) << play.Err;
  // The run counts the position of clampx differently from the check: 11, just behind the name,
  // where the check would say column 5, its first letter.
  EXPECT_EQ(play.Out,
            "error: ERROR in\\raction number 2\\rof Creation Event\\rfor object obj_ball:\\r\\r"
            "Creating instance for non-existing object: 4\n"
            "error: ERROR in\\raction number 1\\rof Alarm Event for alarm 0\\rfor object "
            "obj_ball:\\r\\rin code at line 1:\\r   x = clampx(x, 0, 10);\\r\\rat position 11: "
            "Unknown variable or function: clampx\n");
}

// No file, no file after the option, the option twice, two files, and an unknown option. Neither
// a.vnt nor b.vnt is written here: status 2 is about the arguments, and stays apart from the 1
// that reports problems in a game.
TEST_F(Check, CommandLine) {
  EXPECT_EQ(RunVnt("check", {}).Status, 2);
  EXPECT_EQ(RunVnt("check", {"--strict"}).Status, 2);
  EXPECT_EQ(RunVnt("check", {"--strict", "--strict", "a.vnt"}).Status, 2);
  EXPECT_EQ(RunVnt("check", {"a.vnt", "b.vnt"}).Status, 2);
  EXPECT_EQ(RunVnt("check", {"--loose", "a.vnt"}).Status, 2);
}

}  // namespace
