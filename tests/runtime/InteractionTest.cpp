// The interaction functions on the headless platform: the dialogs' lines and scripted
// answers, exclusive mode, the high-score table, input through the message pump, waiting
// for a key, joysticks and splash screens.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RuntimeWorld.h"
#include "runtime/Run_Input.h"
#include "runtime/Run_Score.h"
#include "runtime/Run_State.h"
#include "script/Function_Registry.h"

namespace {

namespace fs = std::filesystem;

// Tests queue dialog answers or input events as short scripts, run a function by its script name
// through the registry, then compare the returned text, the dialog log, the clock or the store.
class Interaction : public RuntimeWorld {
 protected:
  void SetUp() override {
    RuntimeWorld::SetUp();
    // The id is the last part of the table's key in the store, which the high-score tests read
    // directly as Software/Vantor 4/777.
    game.GameId = 777;
    // Scripted events end up in this sink, which keeps InputState(); the input tests read that
    // state after messages are pumped.
    platform.Input.SetSink(&GameInputSink());
  }

  // A script that does not parse fails here, but ASSERT leaves only this helper, so the calling
  // test goes on. An empty script means that no answer is waiting.
  void Answer(const std::string &script) {
    std::vector<DialogAnswer> answers;
    ScriptError error;
    ASSERT_TRUE(ParseDialogAnswers(script, answers, error)) << error.Message;
    platform.Dialogs.Answers.SetAnswers(answers);
  }
  // Lines start with the step in which their event falls due, as in "2 keydown 65". Which step is
  // delivered next is set separately with SetNextStep.
  void Script(const std::string &script) {
    std::vector<InputEvent> events;
    ScriptError error;
    ASSERT_TRUE(ParseInputScript(script, events, error)) << error.Message;
    platform.Input.SetScript(events);
  }

  // The result as text: a string after ', a real in %g.
  std::string Call(const std::string &name, std::vector<RValue> arguments = {}) {
    // A negative number means that the registry does not know the name.
    int32_t number = LookUpFunction(name);
    EXPECT_GE(number, 0) << name;
    // The vector is a copy, so padding it leaves the caller's list alone. A call with few
    // arguments, such as highscore_clear with none, then still hands over a full array of default
    // values.
    arguments.resize(MaxFunctionArguments);
    RValue result;
    // No instance is passed, and the count is the registered one, not the number of arguments the
    // test wrote.
    EXPECT_TRUE(CallFunction(number, nullptr, nullptr, arguments.data(),
                             FunctionArgumentCount(number), result))
        << name;
    // The quote keeps the string "0" apart from the real 0: one reads '0, the other 0. With %g six
    // digits are left, so a result near 2147483647 reads 2.14748e+09.
    if (result.IsString()) return "'" + result.Str.str();
    char real[32];
    std::snprintf(real, sizeof real, "%g", result.Real);
    return real;
  }
  static RValue S(const std::string &text) { return RValue(text); }
  static RValue R(double real) { return RValue(real); }

  // A newline after every line makes one string comparison cover the text, number and order of the
  // lines; an empty log gives an empty string.
  std::string Log() const {
    std::string all;
    for (const std::string &line : platform.Dialogs.Log) all += line + "\n";
    return all;
  }
};

// One call with its answer script, the expected result in the form Call gives it and the whole
// expected log.
struct DialogCase {
  const char *Function;
  std::vector<RValue> Arguments;
  const char *Answers;
  const char *Result;
  const char *Lines;
};

TEST_F(Interaction, DialogsPrintTheirLinesAndTakeTheirAnswersOrDefaults) {
  const RValue menu = S("Easy|-|Hard|Crazy");
  // An empty text is an answer: "text " returns an empty string, while cancel and no answer return
  // the default. Text that is not a whole number, such as 12.5, falls back to the rounded default,
  // and 99999999999 stops near 2^31 rather than wrap. The color dialog is shown 255 for 255.4, but
  // a cancel returns 255.4 unchanged. In "a||b" the empty item is counted, so b is number 2. A #
  // in a prompt becomes a carriage return, which the log writes as \r.
  const std::vector<DialogCase> cases = {
      {"get_string", {S("Name?#now"), S("anon")}, "text Zed", "'Zed", "input: Name?\\rnow\n"},
      {"get_string", {S("Name?"), S("anon")}, "text ", "'", "input: Name?\n"},
      {"get_string", {S("Name?"), S("anon")}, "cancel", "'anon", "input: Name?\n"},
      {"get_string", {S("Name?"), S("anon")}, "", "'anon", "input: Name?\n"},
      {"get_integer", {S("Level?"), R(2.5)}, "text 42", "42", "input: Level?\n"},
      {"get_integer", {S("Level?"), R(2.5)}, "text  -17 ", "-17", "input: Level?\n"},
      {"get_integer", {S("Level?"), R(2.5)}, "text +8", "8", "input: Level?\n"},
      // Halves to even: the default 2.5 is 2, 3.5 is 4.
      {"get_integer", {S("Level?"), R(2.5)}, "cancel", "2", "input: Level?\n"},
      {"get_integer", {S("Level?"), R(3.5)}, "text abc", "4", "input: Level?\n"},
      {"get_integer", {S("Level?"), R(3.5)}, "text 12.5", "4", "input: Level?\n"},
      {"get_integer", {S("Level?"), R(3.5)}, "text ", "4", "input: Level?\n"},
      {"get_integer", {S("Level?"), R(1)}, "text 99999999999", "2.14748e+09", "input: Level?\n"},
      {"get_integer", {S("Level?"), R(6)}, "", "6", "input: Level?\n"},
      {"get_color", {R(255.4)}, "color 65280", "65280", "color: 255\n"},
      {"get_color", {R(255.4)}, "cancel", "255.4", "color: 255\n"},
      {"get_open_filename",
       {S("Pictures|*.bmp"), S("a.bmp")},
       "file b c.bmp",
       "'b c.bmp",
       "file: open Pictures|*.bmp\n"},
      {"get_save_filename", {S("Any|*.*"), S("a.sav")}, "cancel", "'a.sav", "file: save Any|*.*\n"},
      {"get_save_filename", {S("Any|*.*"), S("a.sav")}, "", "'a.sav", "file: save Any|*.*\n"},
      // Only choosable items count: the separator has no number.
      {"show_menu", {menu, R(-1)}, "menu 0", "0", "menu: Easy|-|Hard|Crazy\n"},
      {"show_menu", {menu, R(-1)}, "menu 1", "1", "menu: Easy|-|Hard|Crazy\n"},
      {"show_menu", {menu, R(-1)}, "menu 2", "2", "menu: Easy|-|Hard|Crazy\n"},
      {"show_menu", {menu, R(7.5)}, "cancel", "7.5", "menu: Easy|-|Hard|Crazy\n"},
      {"show_menu", {menu, R(7.5)}, "", "7.5", "menu: Easy|-|Hard|Crazy\n"},
      {"show_menu", {S("a||b"), R(-1)}, "menu 2", "2", "menu: a||b\n"},
      {"show_question", {S("Sure?#Really")}, "no", "0", "question: Sure?\\rReally\n"},
      {"show_question", {S("Sure?")}, "", "1", "question: Sure?\n"},
      {"show_message", {S("Hi#there")}, "ok", "0", "message: Hi\\rthere\n"},
  };
  for (const DialogCase &c : cases) {
    SCOPED_TRACE(std::string(c.Function) + " with '" + c.Answers + "'");
    Answer(c.Answers);
    // The log grows from call to call, so the lines of the previous case have to go first.
    platform.Dialogs.Log.clear();
    // Both bits are set, held and newly pressed, so that clearing just one of them would show
    // below.
    InputState().Keys[65] = 3;
    EXPECT_EQ(Call(c.Function, c.Arguments), c.Result);
    EXPECT_EQ(Log(), c.Lines);
    // An answer of the wrong kind would be noted here even if the result happened to match the
    // default.
    EXPECT_FALSE(platform.Dialogs.Answers.Misfit());
    // Keys pressed in a dialog must not reach the game; the menu alone leaves them.
    EXPECT_EQ(InputState().Keys[65], std::string(c.Function) == "show_menu" ? 3 : 0);
  }
}

TEST_F(Interaction, AnAnswerThatDoesNotFitEndsTheRun) {
  // Call i gets answer i of the list below, so both lists must keep the same order and length. The
  // empty menu offers no choice at all, so even menu 0 does not fit it.
  const std::vector<std::pair<const char *, std::vector<RValue>>> misfits = {
      {"show_menu", {S("Easy|-|Hard"), R(9)}},  // menu 2 is beyond the two choices
      {"get_string", {S("Name?"), S("x")}},
      {"get_color", {R(3)}},
      {"show_menu", {S(""), R(9)}},
  };
  const char *answers[] = {"menu 2", "color 5", "file x", "menu 0"};
  for (size_t i = 0; i < misfits.size(); ++i) {
    SCOPED_TRACE(answers[i]);
    Answer(answers[i]);
    bool stopped = false;
    // The hook only notes the call, so the test can go on and look at the misfit. It is set anew
    // in each round because it refers to that round's flag.
    platform.Dialogs.OnMisfit = [&stopped] { stopped = true; };
    Call(misfits[i].first, misfits[i].second);
    EXPECT_TRUE(stopped);
    // Ends the test before an empty value would be dereferenced. The line is 1 because each of
    // these scripts has a single line.
    ASSERT_TRUE(platform.Dialogs.Answers.Misfit());
    EXPECT_EQ(platform.Dialogs.Answers.Misfit()->Line, 1);
  }
}

// Calls the dialog and splash functions with answers waiting. In exclusive mode they must return
// at once and leave the answers, the log, the clock and the table as they were.
TEST_F(Interaction, ExclusiveModeShowsNothingAndGivesTheDefaults) {
  game.Settings.ExclusiveMode = true;
  // The process id in the name keeps test runs going on at the same time from sharing the file.
  fs::path file = fs::temp_directory_path() / ("vantor-splash-" + std::to_string(::getpid()));
  // The file has to exist: a missing one shows nothing in normal mode either, and the splash calls
  // would prove nothing. The unnamed stream closes at the end of the statement, so the content is
  // written before the calls.
  std::ofstream(file) << "x";
  Answer("text a\ncolor 1\nfile f\nmenu 0\nno\nname Zed");
  // The first value is the expected text; the list holds the function name followed by its
  // arguments. Defaults are treated as after a cancel: get_integer rounds 3.4 to 3, while
  // get_color returns 5.5 as it is.
  const std::vector<std::pair<std::string, std::vector<RValue>>> calls = {
      {"'anon", {S("get_string"), S("Name?"), S("anon")}},
      {"3", {S("get_integer"), S("N"), R(3.4)}},
      {"5.5", {S("get_color"), R(5.5)}},
      {"'a", {S("get_open_filename"), S("All|*"), S("a")}},
      {"'b", {S("get_save_filename"), S("All|*"), S("b")}},
      {"-2", {S("show_menu"), S("a|b"), R(-2)}},
      {"1", {S("show_question"), S("Sure?")}},
      {"0", {S("show_message"), S("Hi")}},
      {"0", {S("highscore_show"), R(50)}},
      {"0", {S("show_info")}},
      {"0", {S("show_image"), S(file.string()), R(0), R(900)}},
      {"0", {S("show_video"), S(file.string()), R(1), R(1)}},
      {"0", {S("show_text"), S(file.string()), R(0), R(0), R(900)}},
  };
  for (const auto &[expected, call] : calls) {
    SCOPED_TRACE(call[0].Str);
    std::vector<RValue> arguments(call.begin() + 1, call.end());
    EXPECT_EQ(Call(call[0].Str, arguments), expected);
  }
  fs::remove(file);
  EXPECT_EQ(Log(), "");
  // The image and text calls ask for 900 ms, which must not pass when nothing is shown.
  EXPECT_EQ(platform.Clock.TickCount(), 0);
  // Nothing shown took an answer, and the table got no entry.
  EXPECT_EQ(Call("highscore_value", {R(1)}), "0");
  // Back in normal mode the next dialog gets "text a", the first of the queued answers, which
  // shows that the calls above left it in place.
  game.Settings.ExclusiveMode = false;
  EXPECT_EQ(Call("get_string", {S("Name?"), S("anon")}), "'a");
}

// The delay is the last argument of show_image and show_text. It moves the headless clock instead
// of holding up the test.
TEST_F(Interaction, SplashScreensCloseAtOnceAndTheirDelaysPassOnTheClock) {
  fs::path file = fs::temp_directory_path() / ("vantor-splash-" + std::to_string(::getpid()));
  std::ofstream(file) << "x";
  const std::string name = file.string();
  struct SplashCase {
    std::vector<RValue> Call;
    std::string Line;  // empty: nothing shown
    int64_t Advance;
  };
  // Delays are rounded, so 700.4 passes as 700 ms, and -5 adds nothing. A path that does not exist
  // or names a directory shows nothing, and its 900 ms are not waited for.
  const std::vector<SplashCase> cases = {
      {{S("show_image"), S(name), R(1), R(700.4)}, "splash: image " + name, 700},
      {{S("show_image"), S(name), R(0), R(0)}, "splash: image " + name, 0},
      {{S("show_image"), S(name), R(0), R(-5)}, "splash: image " + name, 0},
      {{S("show_video"), S(name), R(0), R(1)}, "splash: video " + name, 0},
      {{S("show_text"), S(name), R(0), R(255), R(1500)}, "splash: text " + name, 1500},
      {{S("show_image"), S(name + ".missing"), R(0), R(900)}, "", 0},
      {{S("show_text"), S(fs::temp_directory_path().string()), R(0), R(0), R(900)}, "", 0},
  };
  for (const SplashCase &c : cases) {
    SCOPED_TRACE(c.Call[0].Str.str() + " " + c.Call[1].Str.str());
    platform.Dialogs.Log.clear();
    // The clock runs on from case to case, so the difference is compared and not the reading.
    int64_t before = platform.Clock.TickCount();
    // The buttons are expected to be cleared in every case, even when the file cannot be shown.
    InputState().MouseButtons[0] = 3;
    Call(c.Call[0].Str, std::vector<RValue>(c.Call.begin() + 1, c.Call.end()));
    EXPECT_EQ(Log(), c.Line.empty() ? "" : c.Line + "\n");
    EXPECT_EQ(platform.Clock.TickCount() - before, c.Advance);
    EXPECT_EQ(InputState().MouseButtons[0], 0);
  }
  fs::remove(file);
}

// The results follow one rule: the place is one more than the number of entries at least as high
// as the new score, and -1 when that would make 11.
TEST_F(Interaction, HighScoresFindTheirPlaceBelowEqualScores) {
  // Names the entries p1 to p10 by their place, so a test can follow which entry moved where. It
  // takes at most as many scores as the table has places.
  auto tableOf = [](std::vector<int32_t> scores) {
    HighscoreTable table;
    for (size_t i = 0; i < scores.size(); ++i) {
      table.Scores[i] = scores[i];
      table.Names[i] = "p" + std::to_string(i + 1);
    }
    return table;
  };
  const std::vector<int32_t> tied = {100, 80, 80, 50, 0, 0, 0, 0, 0, 0};
  const std::vector<int32_t> full = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};
  const std::vector<int32_t> zeros(10, 0);
  struct PlaceCase {
    const std::vector<int32_t> *Table;
    int32_t Score;
    int Place;
  };
  // In the tied table 80 meets 100, 80 and 80, three entries not below it, and gets place 4. In
  // the full table 95 meets only 100 and gets place 2, while for 10 all ten entries are at least
  // as high, so it does not enter.
  const std::vector<PlaceCase> cases = {
      {&tied, 80, 4},  {&tied, 81, 2}, {&tied, 100, 2},  {&tied, 101, 1}, {&tied, 0, -1},
      {&tied, 1, 5},   {&full, 0, -1}, {&full, 10, -1},  {&full, 11, 10}, {&full, 95, 2},
      {&zeros, 0, -1}, {&zeros, 1, 1}, {&zeros, -5, -1},
  };
  for (const PlaceCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.Score) + " into " + std::to_string((*c.Table)[0]) + ", " +
                 std::to_string((*c.Table)[1]) + ", ...");
    EXPECT_EQ(FindHighscorePlace(tableOf(*c.Table), c.Score), c.Place);
  }

  // Inserting 80 at place 4 moves the 50 down and drops the old tenth entry.
  HighscoreTable table = tableOf(tied);
  // Marks the old tenth entry so that its loss can be seen: afterwards p9 stands there.
  table.Names[9] = "last";
  // Places count from 1 but the arrays from 0, so place 4 is written to index 3, and p4 moves from
  // there to index 4.
  InsertHighscore(table, 4, "new", 80);
  const std::vector<int32_t> after = {100, 80, 80, 80, 50, 0, 0, 0, 0, 0};
  for (int i = 0; i < HighscorePlaces; ++i) EXPECT_EQ(table.Scores[i], after[size_t(i)]) << i;
  EXPECT_EQ(table.Names[3], "new");
  EXPECT_EQ(table.Names[4], "p4");
  EXPECT_EQ(table.Names[9], "p9");
}

// Adds, reads and clears through the script functions and looks at the store itself in between. A
// place that was never written reads as <nobody> with 0.
TEST_F(Interaction, TheHighScoreTableLivesInTheGamesKeyOfTheStore) {
  EXPECT_EQ(Call("highscore_name", {R(3)}), "'<nobody>");
  EXPECT_EQ(Call("highscore_value", {R(3)}), "0");
  // Reading does not write anything.
  EXPECT_TRUE(platform.Store->Entries().empty());
  for (auto [name, score] : {std::pair{"Ann", 100.0}, {"Bob", 80}, {"Cy", 80}, {"Di", 50}})
    Call("highscore_add", {S(name), R(score)});
  Call("highscore_add", {S("Ed"), R(79.5)});  // rounded to 80, below the two 80s
  Call("highscore_add", {S("Nil"), R(0)});    // no place: six zeros are left and 0 is not more
  // The late 80 pushes the 50 from place 4 to place 5; the places after it still have their
  // defaults.
  const std::vector<std::pair<const char *, const char *>> table = {
      {"'Ann", "100"},    {"'Bob", "80"},     {"'Cy", "80"},      {"'Ed", "80"},
      {"'Di", "50"},      {"'<nobody>", "0"}, {"'<nobody>", "0"}, {"'<nobody>", "0"},
      {"'<nobody>", "0"}, {"'<nobody>", "0"}};
  for (int place = 1; place <= 10; ++place) {
    SCOPED_TRACE(place);
    EXPECT_EQ(Call("highscore_name", {R(place)}), table[size_t(place - 1)].first);
    EXPECT_EQ(Call("highscore_value", {R(place)}), table[size_t(place - 1)].second);
  }
  // Places outside 1 to 10 give the same defaults instead of reading beyond the table.
  EXPECT_EQ(Call("highscore_name", {R(11)}), "'<nobody>");
  EXPECT_EQ(Call("highscore_value", {R(0)}), "0");
  // The value names count from 1 like the places. Names are stored as strings and scores as 64-bit
  // integers.
  EXPECT_EQ(platform.Store->Read("Software/Vantor 4/777", "Name4"), StoreValue(std::string("Ed")));
  EXPECT_EQ(platform.Store->Read("Software/Vantor 4/777", "Value1"), StoreValue(int64_t(100)));

  Call("highscore_clear");
  EXPECT_EQ(Call("highscore_name", {R(1)}), "'<nobody>");
  EXPECT_EQ(Call("highscore_value", {R(1)}), "0");
  // Twenty entries are a name and a value for each of the ten places: clearing writes out an empty
  // table rather than removing its key.
  EXPECT_EQ(platform.Store->Entries().size(), 20u);
}

TEST_F(Interaction, ShowingTheTableEntersTheScoreWithTheTypedName) {
  Call("highscore_add", {S("Ann"), R(100)});
  game.Settings.ScoreNewColor = 65280;
  game.Settings.ScoreFontName = "Arial";
  // 120 enters first and takes the name; 50 enters too, but without an answer left its
  // name stays empty; 0 does not enter and leaves its answer to the next dialog.
  Answer("name Zed\nname \ntext next");
  // The score is rounded before it is used, so 120.4 is logged and entered as 120.
  Call("highscore_show", {R(120.4)});
  Call("highscore_show", {R(50)});
  Call("highscore_show", {R(0)});
  EXPECT_EQ(Log(), "highscore: 120\nhighscore: 50\nhighscore: 0\n");
  EXPECT_EQ(Call("get_string", {S("?"), S("")}), "'next");
  // An empty name is stored as it is and reads back as an empty string, not as <nobody>, which
  // marks a place without an entry.
  const std::vector<std::pair<const char *, const char *>> top = {
      {"'Zed", "120"}, {"'Ann", "100"}, {"'", "50"}, {"'<nobody>", "0"}};
  for (int place = 1; place <= 4; ++place) {
    EXPECT_EQ(Call("highscore_name", {R(place)}), top[size_t(place - 1)].first) << place;
    EXPECT_EQ(Call("highscore_value", {R(place)}), top[size_t(place - 1)].second) << place;
  }
}

// What the dialogs are handed besides their lines: the preset texts and the table's look.
class RecordingDialogs : public HeadlessDialogs {
 public:
  // The presets of text and file dialogs share this list, in the order of the calls.
  std::vector<std::string> Initials;
  // Holds the view of the latest show and stays empty until the first one.
  std::optional<ScoreTableView> Table;

  // The base class still prints the line and takes the answer, so recording does not change what
  // the calls return.
  std::optional<std::string> AskText(const std::string &prompt,
                                     const std::string &initial) override {
    Initials.push_back(initial);
    return HeadlessDialogs::AskText(prompt, initial);
  }
  std::optional<std::string> AskFileName(bool save, const std::string &filter,
                                         const std::string &initialName) override {
    Initials.push_back(initialName);
    return HeadlessDialogs::AskFileName(save, filter, initialName);
  }
  // Does not pass the call on: the fixed name stands for what a player types, so the test needs no
  // answer script and this show logs nothing.
  std::string ShowHighscores(const ScoreTableView &table) override {
    Table = table;
    return "typed";
  }
};

TEST_F(Interaction, DialogsGetTheirPresetsAndTheTableItsLook) {
  RecordingDialogs recording;
  // Works on a copy of the current platform in which just the dialogs are exchanged, so the
  // functions keep its other services.
  Platform installed = CurrentPlatform();
  installed.Dialogs = &recording;
  SetCurrentPlatform(installed);
  Call("get_integer", {S("N"), R(2.5)});
  Call("get_integer", {S("N"), R(-3.5)});
  Call("get_string", {S("S"), S("abc")});
  Call("get_open_filename", {S("All|*"), S("x.bmp")});
  // get_integer presets its dialog with the rounded default as text. Halves go to the even
  // neighbour, 2.5 to 2 and -3.5 to -4. The text and file defaults are handed over unchanged.
  EXPECT_EQ(recording.Initials, (std::vector<std::string>{"2", "-4", "abc", "x.bmp"}));

  GameSettings &settings = game.Settings;
  settings.ScoreBackColor = 123;
  settings.ScoreUseBackImage = true;
  // The settings own the picture and the view holds a plain pointer to it, which is why addresses
  // are compared below.
  settings.ScoreBackImage = std::make_unique<Bitmap24>();
  settings.ScoreNewColor = 456;
  settings.ScoreOtherColor = 789;
  settings.ScoreFontName = "Arial";
  settings.ScoreFontSize = 14;
  settings.ScoreBorder = false;
  Call("highscore_add", {S("Ann"), R(100)});
  Call("highscore_add", {S("Bob"), R(50)});
  // 70 goes between 100 and 50, so the dialog gets it at place 2 with the 50 already moved to
  // place 3.
  Call("highscore_show", {R(70)});
  ASSERT_TRUE(recording.Table);
  const ScoreTableView &table = *recording.Table;
  EXPECT_EQ(table.Score, 70);
  EXPECT_EQ(table.NewPlace, 2);
  // The new entry's name is still empty while the table is on show. The name the dialog returns is
  // written to place 2 afterwards.
  const std::vector<std::pair<std::string, int32_t>> places = {
      {"Ann", 100}, {"", 70}, {"Bob", 50}, {"<nobody>", 0}};
  for (size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(table.Places[i].Name, places[i].first) << i;
    EXPECT_EQ(table.Places[i].Score, places[i].second) << i;
  }
  EXPECT_EQ(table.BackColor, 123);
  EXPECT_EQ(table.BackImage, settings.ScoreBackImage.get());
  EXPECT_EQ(table.NewColor, 456);
  EXPECT_EQ(table.OtherColor, 789);
  EXPECT_EQ(table.FontName, "Arial");
  EXPECT_EQ(table.FontSize, 14);
  EXPECT_FALSE(table.Border);
  EXPECT_EQ(Call("highscore_name", {R(2)}), "'typed");

  // Without its switch the picture stays away; a score that does not enter has no place.
  settings.ScoreUseBackImage = false;
  // The dialog returns a name here too, but for a score without a place it must not be written
  // anywhere.
  Call("highscore_show", {R(-1)});
  EXPECT_EQ(recording.Table->BackImage, nullptr);
  EXPECT_EQ(recording.Table->NewPlace, -1);
  EXPECT_EQ(Call("highscore_name", {R(5)}), "'<nobody>");
  // The recorder is local to this test, so the platform must stop pointing to it before it goes
  // out of scope.
  installed.Dialogs = &platform.Dialogs;
  SetCurrentPlatform(installed);
}

// The action is given no score and takes the one in RunState(). The event is performed directly,
// without the main loop.
TEST_F(Interaction, TheHighScoreActionShowsTheCurrentScore) {
  RunState().Score = 30;
  Answer("name Al");
  AddObject(0, "obj");
  AddAction(0, ev_create, 0, 20);
  MakeRoom();
  // Adding an instance does not perform its creation event by itself; otherwise the log below
  // would have a second line.
  CInstance *instance = Add(0, 0, 0);
  PerformEvent(instance, instance, ev_create, 0);
  EXPECT_EQ(Log(), "highscore: 30\n");
  EXPECT_EQ(Call("highscore_name", {R(1)}), "'Al");
}

TEST_F(Interaction, HighScoresSurviveARestartOfThePlayer) {
  fs::path file = fs::temp_directory_path() / ("vantor-scores-" + std::to_string(::getpid()));
  // A file left by an earlier process with the same id would put old scores into the table.
  fs::remove(file);
  {
    // The name can only come from this platform's answers, so the result also shows that building
    // a platform makes it the current one. The scope ends the first platform before the second
    // opens the file, as a restart would.
    HeadlessPlatform first(file.string());
    first.Dialogs.Answers.SetAnswers({DialogAnswer{DialogAnswerKind::Name, "Ann", 0, 1}});
    Call("highscore_show", {R(70)});
  }
  HeadlessPlatform second(file.string());
  EXPECT_EQ(Call("highscore_name", {R(1)}), "'Ann");
  EXPECT_EQ(Call("highscore_value", {R(1)}), "70");
  fs::remove(file);
}

// Two players on one store add scores at the same time. Ten scores fit an empty table, so
// any update lost to the other player shows; many rounds give the race its chances.
TEST_F(Interaction, TwoPlayersAddingAtOnceLoseNothing) {
  fs::path file = fs::temp_directory_path() / ("vantor-race-" + std::to_string(::getpid()));
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Starting without a file makes both players set up the store as well, so that is part of the
    // race.
    fs::remove(file);
    // Each thread opens its own store, so the two share nothing but the file. One adds 2, 4 and so
    // on up to 10, the other 1, 3 and so on up to 9.
    auto player = [&file](int first) {
      SqliteStore store(file.string());
      for (int score = first; score <= 10; score += 2)
        EXPECT_TRUE(AddHighscoreTo(store, "p" + std::to_string(score), score)) << store.LastError();
    };
    std::thread even(player, 2), odd(player, 1);
    // Both threads must be done before the table is read and before the next round removes the
    // file.
    even.join();
    odd.join();
    SqliteStore store(file.string());
    HighscoreTable table = ReadHighscores(store);
    // The ten scores all differ, so the final order does not depend on which player came first:
    // index 0 has 10 and index 9 has 1.
    for (int i = 0; i < HighscorePlaces; ++i) {
      EXPECT_EQ(table.Scores[i], 10 - i) << i;
      EXPECT_EQ(table.Names[i], "p" + std::to_string(10 - i)) << i;
    }
  }
  fs::remove(file);
}

TEST_F(Interaction, KeyboardAndMouseChecksSeeInputDeliveredDuringTheStep) {
  // Key 65 goes down and up within step 2, while key 66 and the right button stay down. The
  // release of 66 belongs to step 3 and must not be seen earlier.
  Script("2 keydown 65\n2 keyup 65\n2 keydown 66\n2 mousedown right\n3 keyup 66");
  platform.Input.SetNextStep(2);  // step 2 runs; its input has not been delivered yet
  // Each query processes the pending messages first.
  EXPECT_EQ(Call("keyboard_check", {R(65)}), "1");
  // A released key keeps its pressed bit for the rest of the step, so 65 still counts. -1 asks for
  // any key and gives 1; 0 asks for no key and gives 0 while some are set. 256 and -2 lie outside
  // the keys and give 0.
  const std::vector<std::pair<double, const char *>> keys = {
      {65, "1"}, {66, "1"}, {67, "0"}, {-1, "1"}, {0, "0"}, {256, "0"}, {-2, "0"}};
  for (auto [key, expected] : keys) EXPECT_EQ(Call("keyboard_check", {R(key)}), expected) << key;
  // Buttons count from 1, and 2 is the right one. The numbers 0 and 4 name no button and give 0.
  const std::vector<std::pair<double, const char *>> buttons = {
      {1, "0"}, {2, "1"}, {3, "0"}, {0, "0"}, {4, "0"}};
  for (auto [button, expected] : buttons)
    EXPECT_EQ(Call("mouse_check_button", {R(button)}), expected) << button;

  // The end of the step clears the pressed bits: the tapped key is gone, the held one not.
  for (int32_t &state : InputState().Keys) state &= 2;
  // The tapped 65 had only bit 1 and falls to 0, while 66 goes from 3 to 2 and still counts as
  // held.
  EXPECT_EQ(Call("keyboard_check", {R(65)}), "0");
  EXPECT_EQ(Call("keyboard_check", {R(66)}), "1");
  // Once 66 is cleared too, no key is left, so the check for 0 now gives 1.
  Call("keyboard_clear", {R(66)});
  EXPECT_EQ(Call("keyboard_check", {R(0)}), "1");
  Call("mouse_clear", {R(2)});
  EXPECT_EQ(Call("mouse_check_button", {R(2)}), "0");

  // Without a query nothing more arrives; io_handle delivers the next step's keyup.
  InputState().Keys[66] = 2;
  // Key 66 had to be set to held again because keyboard_clear emptied it. Its pressed bit stays
  // unset, so the release in step 3 leaves 0.
  platform.Input.SetNextStep(3);
  Call("io_handle");
  EXPECT_EQ(InputState().Keys[66], 0);
}

TEST_F(Interaction, DirectKeyQueriesSeeKeysDownOrPressedSinceTheLastQuery) {
  Script("1 keydown 65\n1 keyup 65\n1 keydown 66");
  platform.Input.SetNextStep(1);
  platform.MessagePump.ProcessMessages();
  ClearInput();  // the window's state does not matter to a direct query
  // The first query uses up the tap of 65, so the second gives 0. Key 66 is still down and gives 1
  // both times.
  const std::vector<std::pair<double, const char *>> queries = {
      {65, "1"}, {65, "0"}, {66, "1"}, {66, "1"}, {67, "0"}, {0, "0"}, {256, "0"}};
  for (auto [key, expected] : queries)
    EXPECT_EQ(Call("keyboard_check_direct", {R(key)}), expected) << key;
}

TEST_F(Interaction, IoClearForgetsKeysButtonsAndTyping) {
  Script("1 keydown 65\n1 char 97\n1 mousedown left");
  platform.Input.SetNextStep(1);
  Call("io_handle");
  // Makes sure that the input arrived; without it the checks after io_clear would pass on an
  // untouched state.
  ASSERT_EQ(InputState().KeyboardString, "a");
  Call("io_clear");
  const InputStateRecord &input = InputState();
  EXPECT_EQ(input.KeyboardLastKey, 0);
  EXPECT_EQ(input.KeyboardKey, 0);
  EXPECT_EQ(input.MouseButton, 0);
  EXPECT_EQ(input.KeyboardLastChar, "");
  EXPECT_EQ(input.KeyboardString, "");
  EXPECT_EQ(input.Keys[65], 0);
  EXPECT_EQ(input.MouseButtons[0], 0);
}

// The wait moves the headless clock instead of really sleeping, so the time slept can be checked
// to the millisecond.
TEST_F(Interaction, KeyboardWaitSleepsUntilAKeyAndEndsWhenTheScriptDoes) {
  struct WaitCase {
    const char *Script;
    int32_t LastKey;
    int64_t Slept;
  };
  // In the second case the rounds deliver steps 3, 4 and 6: a mouse movement, 50 ms, a typed
  // character, 50 ms, then key 13, which makes 100. The empty step 5 costs no round, and the key
  // of step 9 is not reached. A lone mouse movement takes one round and the next finds the script
  // used up, so 50 ms pass before Escape.
  const std::vector<WaitCase> cases = {
      // A key due now ends the wait at once.
      {"1 keydown 32", 32, 0},
      // Later steps' input comes one step a round, 50 ms apart, until a key is among it.
      {"3 mousemove 5 5\n4 char 97\n6 keydown 13\n9 keydown 40", 13, 100},
      // Closing the window ends it; with the script used up, it ends as if it were closed.
      {"3 close", vk::Escape, 0},
      {"2 mousemove 1 1", vk::Escape, 50},
      {"", vk::Escape, 0},
  };
  for (const WaitCase &c : cases) {
    SCOPED_TRACE(c.Script);
    Script(c.Script);
    platform.Input.SetNextStep(1);
    // No case expects 99, so a last key from before the wait can neither end it nor pass for its
    // result.
    InputState().KeyboardLastKey = 99;
    int64_t before = platform.Clock.TickCount();
    Call("keyboard_wait");
    EXPECT_EQ(InputState().KeyboardLastKey, c.LastKey);
    EXPECT_EQ(platform.Clock.TickCount() - before, c.Slept);
  }
}

// Axes run from 0 to 65535 with the middle at 32767. The last number of an event has one bit for
// each button: 5 is 1 + 4, so buttons 1 and 3 are down, and 8 is button 4.
TEST_F(Interaction, JoystickFunctionsFollowTheScriptedAxesAndButtons) {
  struct JoystickCall {
    const char *Function;
    std::vector<double> Arguments;
    const char *Result;
  };
  // First no joystick at all, then the second one moved down-left with buttons 1 and 3.
  Script(
      "2 joystick 2 0 65535 32767 5\n3 joystick 1 44000 44001 0 8\n4 joystick 1 44001 19999 "
      "65534 0");
  // Positions fit (axis - 32767) / 32767: 0 gives -1, 65535 gives 32768 / 32767 = 1.00003 and
  // 44000 gives 11233 / 32767 = 0.342814. Directions are keypad keys: 101 for the middle or no
  // joystick, 97 for down-left, 98 for down and 105 for up-right. Button numbers outside 1 to 4
  // give 0.
  const std::vector<std::pair<int, std::vector<JoystickCall>>> steps = {
      {1,
       {{"joystick_exists", {1}, "0"},
        {"joystick_exists", {2}, "0"},
        {"joystick_direction", {1}, "101"},
        {"joystick_check_button", {1, 1}, "0"},
        {"joystick_xpos", {1}, "0"},
        {"joystick_ypos", {2}, "0"},
        {"joystick_zpos", {1}, "0"}}},
      {2,
       {{"joystick_exists", {2}, "1"},
        {"joystick_exists", {1}, "0"},
        {"joystick_exists", {3}, "0"},  // anything but 2 is the first
        {"joystick_exists", {2.4}, "1"},
        {"joystick_direction", {2}, "97"},
        {"joystick_direction", {1}, "101"},
        {"joystick_check_button", {2, 1}, "1"},
        {"joystick_check_button", {2, 2}, "0"},
        {"joystick_check_button", {2, 3}, "1"},
        {"joystick_check_button", {2, 4}, "0"},
        {"joystick_check_button", {2, 0}, "0"},
        {"joystick_check_button", {2, 5}, "0"},
        {"joystick_xpos", {2}, "-1"},
        {"joystick_ypos", {2}, "1.00003"},
        {"joystick_zpos", {2}, "0"}}},
      // 44000 is still the middle, 44001 beyond it.
      {3,
       {{"joystick_direction", {1}, "98"},
        {"joystick_direction", {0}, "98"},
        {"joystick_check_button", {1, 4}, "1"},
        {"joystick_check_button", {1, 3}, "0"},
        {"joystick_xpos", {1}, "0.342814"},
        {"joystick_zpos", {1}, "-1"}}},
      {4,
       {{"joystick_direction", {1}, "105"},
        {"joystick_check_button", {1, 4}, "0"},
        {"joystick_zpos", {1}, "1"}}},
  };
  // Events are pumped step by step, so the checks of a step see the sticks as its event left them.
  for (const auto &[step, calls] : steps) {
    platform.Input.SetNextStep(step);
    platform.MessagePump.ProcessMessages();
    for (const JoystickCall &call : calls) {
      std::vector<RValue> arguments;
      for (double a : call.Arguments) arguments.push_back(R(a));
      EXPECT_EQ(Call(call.Function, arguments), call.Result)
          << "step " << step << ": " << call.Function << "(" << call.Arguments[0] << ")";
    }
  }
  // The joystick's keys in the step follow the same direction rule.
  EXPECT_EQ(JoystickKey(), vk::Numpad0 + 9);
}

}  // namespace
