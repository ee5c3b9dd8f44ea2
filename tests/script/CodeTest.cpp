#include "Game_Write.h"
#include "ScriptWorld.h"
#include "script/Code_Token.h"

namespace {

using Code = ScriptWorld;

std::vector<int32_t> Kinds(const std::string &text) {
  CTokenList tokens;
  tokens.Tokenize(text);
  std::vector<int32_t> kinds;
  for (int i = 0; i < tokens.Count(); ++i) kinds.push_back(tokens.At(i).Kind);
  return kinds;
}

TEST_F(Code, TokenizerKindsAndPositions) {
  using V = std::vector<int32_t>;
  EXPECT_EQ(Kinds(""), V{-2});
  EXPECT_EQ(Kinds(" \t\r\n // only a comment"), V{-2});
  EXPECT_EQ(Kinds("x:=3"), (V{1, 101, 1, -2}));
  EXPECT_EQ(Kinds("x = 3"), (V{1, 101, 1, -2}));
  EXPECT_EQ(Kinds("<>"), (V{207, -2}));
  EXPECT_EQ(Kinds("=<"), (V{101, 204, -2}));
  EXPECT_EQ(Kinds("==="), (V{206, 101, -2}));
  EXPECT_EQ(Kinds("3.5.2"), (V{1, 112, 1, -2}));
  EXPECT_EQ(Kinds(".5"), (V{112, 1, -2}));
  EXPECT_EQ(Kinds("And NOT and not div mod"), (V{1, 1, 201, 203, 214, 215, -2}));
  EXPECT_EQ(Kinds("& | : ^ % # $ ? \xff"), (V{-1, -1, -1, -1, -1, -1, -1, -1, -1, -2}));
  EXPECT_EQ(Kinds("&&||!{}[]begin end"), (V{201, 202, 203, 11, 12, 110, 111, 11, 12, -2}));
  EXPECT_EQ(Kinds("x // comment\ny"), (V{1, 1, -2}));
  EXPECT_EQ(Kinds("'abc\" // not a comment"), (V{1, -2}));
  EXPECT_EQ(Kinds("until break continue Begin"), (V{19, 22, 23, 1, -2}));

  CTokenList tokens;
  tokens.Tokenize("x = 12;");
  EXPECT_EQ(tokens.At(0).Position, 1);
  EXPECT_EQ(tokens.At(1).Position, 3);
  EXPECT_EQ(tokens.At(2).Position, 7);  // a number stands at the character after it
  EXPECT_EQ(tokens.At(3).Position, 7);
  EXPECT_EQ(tokens.At(4).Position, 8);  // the end token, one past the text
  tokens.Tokenize("'it\"s' \"x");
  EXPECT_EQ(tokens.Value(tokens.At(0)).Str, "it\"s");
  EXPECT_EQ(tokens.At(0).Position, 7);
  EXPECT_EQ(tokens.Value(tokens.At(1)).Str, "x");
  EXPECT_EQ(tokens.At(1).Position, 10);
}

TEST_F(Code, NamesResolveInTheirOrder) {
  AddObject(2, "thing");  // an object name comes before the same sprite name
  game.Sprites.Set(0, "thing", std::make_unique<CSprite>());
  game.Sprites.Set(1, "spr", std::make_unique<CSprite>());
  game.Rooms.Set(3, "level", std::make_unique<CRoom>());
  AddScript(0, "abs", "return 99");  // a script named like a built-in function is never called
  AddScript(1, "pi", "return 98");   // constants come before scripts
  AddScript(2, "argument0", "return 97");  // scripts hide built-in variables
  EXPECT_EQ(Show(Eval("thing")), "2");
  EXPECT_EQ(Show(Eval("spr")), "1");
  EXPECT_EQ(Show(Eval("level")), "3");
  EXPECT_EQ(Show(Eval("abs(-2)")), "2");
  EXPECT_EQ(Show(Eval("pi")), "3.1415926535897931");
  EXPECT_EQ(Show(Eval("argument0()")), "97");
  InitializeLanguageState(game);
  int32_t first = InternVariableName("first");
  EXPECT_EQ(first, 100000);
  EXPECT_EQ(InternVariableName("first"), first);
  EXPECT_NE(InternVariableName("First"), first);
  EXPECT_EQ(VariableName(first), "first");
  EXPECT_EQ(VariableName(5), "");
  EXPECT_EQ(VariableName(1003), "");
}

TEST_F(Code, ConstantCode) {
  struct Case {
    const char *Text;
    bool Constant;
    const char *Value;
  } cases[] = {
      {"", true, "0"},          {"// comment", true, "0"}, {"5", true, "5"},
      {"-5", true, "-5"},       {"'hi'", true, "'hi'"},    {"-'hi'", true, "'hi'"},
      {"- 5 + 0", false, "-5"}, {"x", false, ""},          {"pi", true, "3.1415926535897931"},
      {"-c_red", true, "-255"}, {"(5)", false, "5"},
  };
  for (const Case &c : cases) {
    auto code = CCode::Compile(c.Text);
    EXPECT_EQ(code->Constant, c.Constant) << c.Text;
    if (c.Constant) {
      EXPECT_EQ(Show(code->Value), c.Value) << c.Text;
    }
  }
  EXPECT_EQ(CCode::Compile(" // c")->Tokens, nullptr);  // empty code keeps no tokens
  // The set-variable action is compiled from one text.
  CAction action;
  action.ActionId = SetVariableActionId;
  action.Arguments = {"score", "10"};
  action.Relative = true;
  CompileAction(action);
  EXPECT_EQ(action.ArgumentCode(0)->Text, "score += 10");
  EXPECT_EQ(action.ArgumentCode(1), nullptr);
  action.Relative = false;
  action.Arguments = {"x", "y+1"};
  CompileAction(action);
  EXPECT_EQ(action.ArgumentCode(0)->Text, "x = y+1");
  action.ActionId = 4;
  CompileAction(action);
  EXPECT_EQ(action.ArgumentCode(1)->Text, "y+1");
  EXPECT_TRUE(action.ArgumentCode(7)->Constant);
  EXPECT_EQ(action.ArgumentCode(8), nullptr);
  EXPECT_EQ(action.ArgumentCode(-1), nullptr);
}

struct PositionCase {
  const char *Text;
  int Line, Column;
  const char *LineText, *Message;
};

TEST_F(Code, ErrorPositions) {
  const PositionCase cases[] = {
      {"x = )", 1, 5, "x = )", "Unexpected symbol"},
      {"a = 1\r\nb = 2\r\n) = 3", 3, 2, "\n) = 3", "Unexpected symbol."},
      {"a = 1\rb = )\rc = 3", 2, 5, "b = )", "Unexpected symbol"},
      {"x = 1 +", 1, 7, "x = 1 +", "Unexpected symbol"},  // the end token, cut to the text
      {"a = (1 2)", 1, 9, "a = (1 2)", ") expected."},    // numbers stand after themselves
      {"a = 'q'\r) ", 2, 1, ") ", "Unexpected symbol."},
      {"x = 12\r+ )", 2, 3, "+ )", "Unexpected symbol"},
      {"{ x = 1", 1, 7, "{ x = 1", "Unexpected end of code."},
  };
  for (const PositionCase &c : cases) {
    Run(c.Text);
    const LastErrorRecord &error = LastError();
    EXPECT_TRUE(error.Flag) << c.Text;
    EXPECT_EQ(error.Line, c.Line) << c.Text;
    EXPECT_EQ(error.Column, c.Column) << c.Text;
    EXPECT_EQ(error.LineText, c.LineText) << c.Text;
    EXPECT_EQ(error.Message, c.Message) << c.Text;
  }
  Run("a = 1\r\nb = 2\r\n) = 3");
  EXPECT_EQ(CodeReport(), "in code at line 3:\r   \n) = 3\r\rat position 2: Unexpected symbol.");
  Eval("1 + 'a'");
  EXPECT_EQ(ExpressionReport("1 + 'a'"),
            "in expression:1 + 'a'\rat position 7: Wrong type of arguments.");
}

class Reports : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    AddObject(0, "obj_player");
    SetGameRunning(true);
    RunningEvent() = {0, 3, 0, 1};
  }
  const std::vector<std::string> &Log() { return platform.Dialogs.Log; }
  // Scripted answers for the error boxes, one word each ("abort", "ignore").
  void Answer(std::initializer_list<const char *> words) {
    std::string script;
    for (const char *word : words) script += std::string(word) + "\n";
    std::vector<DialogAnswer> answers;
    ScriptError error;
    ASSERT_TRUE(ParseDialogAnswers(script, answers, error));
    platform.Dialogs.Answers.SetAnswers(answers);
  }
};

TEST_F(Reports, CodeErrorsShowTheEventTheActionAndThePlace) {
  Answer({"ignore"});
  Run("x = )");
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0],
            "error: ERROR in\\raction number 2\\rof Step Event\\rfor object obj_player:\\r\\r"
            "in code at line 1:\\r   x = )\\r\\rat position 5: Unexpected symbol");
  EXPECT_TRUE(GameRunning());
  RunningEvent() = {5, 4, 0, 0};
  CCode::Compile("1 + 'a'")->Evaluate(&self, nullptr);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[1],
            "error: ERROR in\\raction number 1\\rof Collision Event with obj_player\\rfor object "
            "<undefined>:\\r\\rin expression:1 + 'a'\\rat position 7: Wrong type of arguments.");
  EXPECT_FALSE(GameRunning());  // no answer left: Abort
  Run("x = )");
  EXPECT_EQ(Log().size(), 2u);  // no game runs any more: nothing is shown
}

TEST_F(Reports, AnErrorInACalledScriptIsReportedTwice) {
  AddScript(0, "broken", "x = )");
  Answer({"ignore", "ignore"});
  Run("broken(); y = 1");
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0], Log()[1]);
  EXPECT_NE(Log()[0].find("x = )"), std::string::npos);
  EXPECT_EQ(Show(Eval("y")), "1");  // the call succeeded and the code went on

  // An error of the calling code replaces the record before its own report.
  Answer({"ignore", "ignore"});
  Run("broken(); z = 1 + 'a'");
  ASSERT_EQ(Log().size(), 4u);
  EXPECT_NE(Log()[3].find("z = 1 + 'a'"), std::string::npos);

  // Abort in the first box suppresses the second.
  Answer({"abort"});
  Run("broken()");
  EXPECT_EQ(Log().size(), 5u);
  EXPECT_FALSE(GameRunning());
}

TEST_F(Reports, ExitInAScriptEndsOnlyTheScript) {
  AddScript(0, "leave", "global.before = 1; exit; global.after = 1");
  EXPECT_EQ(Show(Run("v = leave(); return v + 5")), "5");
  EXPECT_EQ(Show(Eval("global.before")), "1");
  Eval("global.after");
  EXPECT_EQ(Error(), "Unknown variable or function: after");
  EXPECT_TRUE(Log().empty());
}

TEST_F(Reports, FatalReportsOfferOnlyAbort) {
  Answer({"ignore"});
  ReportError("Unexisting room number: 7", true);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0],
            "error: FATAL ERROR in\\raction number 2\\rof Step Event\\rfor object "
            "obj_player:\\r\\rUnexisting room number: 7");
  EXPECT_FALSE(GameRunning());
  EXPECT_TRUE(platform.Dialogs.Answers.Misfit().has_value());  // Ignore does not fit
}

TEST_F(Reports, ExclusiveModeStopsWithoutABox) {
  game.Settings.ExclusiveMode = true;
  Run("x = )");
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(GameRunning());
}

TEST_F(Reports, WatchExpressionsShowErrorWithoutABox) {
  EXPECT_EQ(Show(CCode::Compile("nothing_here")->EvaluateQuietly()), "'ERROR'");
  EXPECT_EQ(Show(CCode::Compile("2 * 21")->EvaluateQuietly()), "42");
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(GameRunning());
}

TEST_F(Reports, EndlessRecursionEndsTheGameInsteadOfTheStack) {
  AddScript(0, "forever", "return forever() + 1");
  EXPECT_EQ(Show(Run("x = forever()")), "0");
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log()[0].rfind("error: FATAL ERROR in", 0), 0u);
  EXPECT_NE(Log()[0].find(NestingTooDeepMessage), std::string::npos);
  EXPECT_EQ(Log().size(), 1u);  // the fatal report stopped the game: the rest is silent
  EXPECT_FALSE(GameRunning());

  // Without a running game (vnt eval) the error is left in the record.
  Eval("forever()");
  EXPECT_EQ(Error(), NestingTooDeepMessage);
  // Recursion that ends is not limited by the machine's stack: calls from a program's
  // steps run in frames of their own, up to 10000 in all.
  AddScript(1, "deep", "if argument0 <= 0 return 0; return deep(argument0 - 1) + 1");
  EXPECT_EQ(Show(Eval("deep(9998)")), "9998");
  EXPECT_EQ(Error(), "");
  Eval("deep(10000)");
  EXPECT_EQ(Error(), NestingTooDeepMessage);
  // The same from every place a call may stand: each depth is counted in frames alone.
  const char *positions[] = {
      "if argument0 <= 0 return 0; v = nest(argument0 - 1) + 1; return v",
      "if argument0 <= 0 return 0; v[nest(argument0 - 1)] = 1; return argument0",
      "if argument0 <= 0 return 0; return abs(nest(argument0 - 1)) + 1",
      "if argument0 <= 0 return 0; repeat 1 v = nest(argument0 - 1); return v + 1",
      "if argument0 <= 0 return 0; with (self) v = nest(argument0 - 1); return v + 1",
      "if argument0 <= 0 return 0; while nest(argument0 - 1) < 0 {} return argument0",
  };
  for (const char *position : positions) {
    AddScript(2, "nest", position);
    EXPECT_EQ(Show(Run("return nest(9998)")), "9998") << position;
    EXPECT_EQ(Error(), "") << position;
    Run("return nest(10000)");
    EXPECT_EQ(Error(), NestingTooDeepMessage) << position;
  }
  // Deep nesting within one piece of code is stopped the same way.
  Eval(std::string(200000, '(') + "1");
  EXPECT_EQ(Error(), CodeTooDeepMessage);
  Eval(std::string(200000, '-') + "1");
  EXPECT_EQ(Error(), CodeTooDeepMessage);
  Run(std::string(100000, '{'));
  EXPECT_EQ(Error(), CodeTooDeepMessage);
}

TEST_F(Code, ACallRunsTheCodeTheScriptHasNow) {
  AddScript(0, "version", "return 1");
  std::unique_ptr<CCode> calling = CCode::Compile("x = version(); return version() * 10 + x");
  EXPECT_EQ(Show(calling->Run(&self, &other)), "11");
  // The former code is gone (made before, so that the new one lives elsewhere).
  auto replaced = std::make_unique<CScript>();
  replaced->Source = "return 2";
  CompileScript(*replaced);
  game.Scripts.Set(0, "version", std::move(replaced));
  EXPECT_EQ(Show(calling->Run(&self, &other)), "22");

  // Another game's language: its script of the same index, though the former code lives on.
  CGameData second;
  auto script = std::make_unique<CScript>();
  script->Source = "return 3";
  second.Scripts.Set(0, "version", std::move(script));
  ResetGameWorld(second);
  CompileScript(*second.Scripts.Get(0));
  EXPECT_EQ(Show(calling->Run(&self, &other)), "33");
  ResetGameWorld(game);
}

TEST_F(Code, SyntaxCheckParsesBracedBlocksAndRunsNothing) {
  struct Case {
    const char *Text;
    bool Expression;
    const char *Message;  // "" for no error
  } cases[] = {
      {"if 0 { x = ) }", false, "Unexpected symbol"},
      {"while 1 { if x { y = 1 } else { z = ( } }", false, "Unexpected symbol"},
      {"if 0 { x = 1", false, "Unexpected end of code."},
      {"x = abs(1, 2)", false, "Function needs 1 arguments"},
      {"show(1, 2, 3)", false, ") expected."},  // an unknown name is a variable, no function
      {"for (i = 0; i < 10; i += 1) { s += undefined }", false, ""},
      {"with (all) { instance_nothing = 1 }", false, ""},
      {"{ a = 1 } ) junk", false, ""},
      {"repeat 3 break", false, "Unexpected symbol."},
      {"1 + ", true, "Unexpected symbol"},
      {"hello world", true, ""},
      {"random", true, "( expected."},
      // The first of a wrong count and a syntax error, wherever either stands.
      {"x = abs(1, 2); y = (", false, "Function needs 1 arguments"},
      {"y = (1 + abs(1, 2 3)", false, ") or , expected."},
      {"if 1 { a = abs() } b = )", false, "Function needs 1 arguments"},
      {"for (i = 0; i < 1; { j = ] }) {}", false, "Unexpected symbol"},
      {"abs(1, 2) + (", true, "Function needs 1 arguments"},
  };
  AddScript(0, "side_effect", "global.ran = 1");
  for (const Case &c : cases) {
    auto code = CCode::Compile(c.Text);
    auto error = CheckCode(*code, c.Expression);
    EXPECT_EQ(error ? error->Message : "", c.Message) << c.Text;
  }
  auto code = CCode::Compile("a = 1\rside_effect()\r{ b = ( }");
  auto error = CheckCode(*code, false);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Line, 3);
  EXPECT_EQ(error->Column, 9);
  Eval("global.ran");
  EXPECT_EQ(Error(), "Unknown variable or function: ran");
}

}  // namespace
