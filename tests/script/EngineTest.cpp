// The program of steps must count statements exactly as the walker does, skipped ones
// included, so that a budget runs out at the same statement with the same record in both.
#include <cstdio>
#include <string>

#include "ScriptWorld.h"
#include "oracle/Code_Walk.h"
#include "script/Code_Execute.h"
#include "script/Code_State.h"

namespace {

// Scripts the code calls: one that changes a variable the caller reads after the call, one
// that reads its argument, ones that fail or leave early, recursion, argument slots.
class Engines : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    AddScript(0, "bump", "x += 1; return x");
    AddScript(1, "twice", "return argument0 * 2");
    AddScript(2, "fails", "return missing");
    AddScript(3, "leaves", "x = 7; exit; x = 8");
    AddScript(4, "fib",
              "if argument0 < 2 return argument0; return fib(argument0 - 1) + fib(argument0 - 2)");
    AddScript(5, "shift", "argument0 += 1; return argument0 * 10 + twice(argument0) - argument1");
  }
};

struct Outcome {
  std::string Result;
  std::string Error;      // message, line, column and line text
  uint64_t Left = 0;      // statements the budget had left
  std::string Variables;  // self's, then the globals: what ran before an error
};

void ShowVariables(const CVariableList &list, std::string &into) {
  for (int i = 0; i < list.Count(); ++i) {
    into += VariableName(list.At(i).NameId) + "=";
    for (const RValue &value : list.At(i).Values) into += Show(value) + ",";
    into += " ";
  }
}

Outcome RunWith(CodeEngine engine, const std::string &text, uint64_t budget,
                bool instances = true) {
  ScriptState().Globals.Clear();
  UseEngine(engine);
  ScriptState().Nesting.StatementBudget = budget;
  CInstance self, other;
  LastError().Flag = false;
  RValue result = instances ? CCode::Compile(text)->Run(&self, &other)
                            : CCode::Compile(text)->Run(nullptr, nullptr);
  Outcome outcome;
  outcome.Left = ScriptState().Nesting.StatementBudget;
  ScriptState().Nesting.StatementBudget = UINT64_MAX;
  UseEngine(CodeEngine::Program);
  outcome.Result = Show(result);
  ShowVariables(self.LocalVars, outcome.Variables);
  outcome.Variables += "| ";
  ShowVariables(ScriptState().Globals, outcome.Variables);
  const LastErrorRecord &error = LastError();
  if (error.Flag)
    outcome.Error = error.Message + " @" + std::to_string(error.Line) + ":" +
                    std::to_string(error.Column) + " " + error.LineText;
  return outcome;
}

// Every budget from none to enough, so each statement in turn is the one refused.
void ExpectAgreementUnderEveryBudget(const char *program) {
  Outcome full = RunWith(CodeEngine::Walker, program, 1000);
  ASSERT_EQ(full.Error.find("Too many statements"), std::string::npos) << program;
  for (uint64_t budget = 0; budget <= 1000 - full.Left + 1; ++budget) {
    Outcome walked = RunWith(CodeEngine::Walker, program, budget);
    Outcome compiled = RunWith(CodeEngine::Program, program, budget);
    EXPECT_EQ(walked.Error, compiled.Error) << program << " with " << budget;
    EXPECT_EQ(walked.Result, compiled.Result) << program << " with " << budget;
    EXPECT_EQ(walked.Left, compiled.Left) << program << " with " << budget;
    EXPECT_EQ(walked.Variables, compiled.Variables) << program << " with " << budget;
  }
}

TEST_F(Engines, BudgetsRunOutAtTheSameStatement) {
  const char *programs[] = {
      "if 0 a = 1 else b = 2; c = 3",
      "if 1 { a = 1; b = 2 } else if 0 c = 3 else { d = 4 }",
      "if 0 if 1 a = 1 else { b = 2 } else c = 3",
      "for (i = 0; i < 3; i += 1) if i > 1 a = 1 else { b = 2; c = 3 }",
      "for ({ i = 0; j = 1 } i < 2; { i += 1 }) n = i",
      "if 0 for ({ i = 0; j = 1 } i < 2; i += 1) { n = i }",
      "if 0 while 1 do with (self) repeat 3 if 1 a = 1 else b = 2\r\nc = 1",
      "repeat 0 a = 1; while 0 b = 2; with (noone) c = 3; d = 4",
      "with (self) { a = 1; exit } b = 2",
      "i = 0; while i < 4 { i += 1; if i = 2 continue_later = 1 }",
      "if 0 { unparsed ) here } else return 7",
      // Counting loops, whose step and test are taken at once, and what leaves that way.
      "s = 0; for (i = 0; i < 4; i += 1) s += i; return s * 10 + i",
      "n = 0; for (i = 5; i >= 0; i -= 2) n += 1; return n * 100 + i",
      "for (i = 0; i != 1; i += 0.25) {} return i",
      "for (i = 0; i < 3; i += 1) if i = 1 i = 'x'; return i",
      "for (i = 0; i < 3; i += 1) i[2] = 7; return i * 10 + i[2]",
      "for (i = 0; i < 9; i += 1) if i = 2 exit",
  };
  for (const char *program : programs) ExpectAgreementUnderEveryBudget(program);
}

// Script calls in every place an expression stands.
TEST_F(Engines, ScriptCallsAgreeUnderEveryBudget) {
  const char *programs[] = {
      "x = 1; return x + bump()",
      "x = 1; return bump() + x",
      "x = 1; return x[0] + bump()",
      "x = 1; return twice(x + bump()) * 10 + x",
      "x = 5; if bump() > 5 return x * 10 + bump() else return -1",
      "x = 5; if x < bump() { y = 1 } else y = 2; return y",
      "return twice(twice(3)) + twice(1, 2) + twice()",
      "return fails() + 1",
      "x = 0; leaves(); return x + twice(x)",
      "x = 2; return twice(bump() - twice(x)); x = 9",
      "if twice(0) {} else { exit } return 1",
      "return 'a' + twice('b')",
      // Calls within calls, the slots they fill and write, and what fails within them.
      "argument0 = 4; return fib(argument0 + 1) * 10 + argument0",
      "return fib('a') + fib(3)",
      "return fib(2) + fails() + fib(3)",
      "argument0 = 1; argument1 = 2; return shift(5) * 100 + shift(argument0 - 3, 'z') + argument1",
      // Calls in every other place: indices, dotted names, arguments of built-in
      // functions, counts, conditions of loops, with targets and bodies.
      "x = 1; a[bump()] = bump() * 10; return a[2] + x + a[bump() - 2]",
      "x = 1; return abs(bump() - 5) * 10 + string_length(string(twice(x) + bump()))",
      "x = 1; self.x = bump() + self.x; return -bump() + self.x",
      "x = 0; repeat twice(2) x += bump(); return x",
      "x = 0; while bump() < 4 {} return x",
      "x = 0; for (y = twice(1); bump() < twice(3); y += bump()) z = x; return y * 10 + z",
      "x = 2; with (self) with (self) x += twice(x); return x",
      "x = 0; with (self) { y = bump(); exit } y = 9",
      "with (twice(0) - 1) x = fails(); return x",
      "x = 1; return self.(bump()) + 1",
      "x = 1; a[0] = 5; return a[twice('q')] + x",
  };
  for (const char *program : programs) ExpectAgreementUnderEveryBudget(program);
}

// Code with a syntax error runs what the walker runs before it meets the faulty token (the
// statements before it, the parts of its expression, the calls and reads among them, the
// passes of a loop before the one that meets it) and raises the walker's error; skipped
// branches meet an error in them as the walker's skip does, and a skipped block only its
// braces.
TEST_F(Engines, SyntaxErrorsAreMetWhereTheWalkerMeetsThem) {
  const char *programs[] = {
      // Within expressions: the parts before the error are evaluated, and read where the
      // walker reads them.
      "x = 0; a = 1; b = bump() + bump() * (bump() 5); c = 3",
      "x = 0; return twice(bump()) + twice(bump() 2)",
      "x = 0; return twice(missing 2)",
      "x = 0; y = twice(1, bump(), bump(), bump(), bump(), bump(), bump(), bump(), bump(), bump(), 11)",
      "x = 0; a[bump() 2] = 1",
      "x = 0; a[0] = bump(); a[a[0]] = bump() + ",
      "x = 0; y = self.(bump()) + self.",
      "x = 0; y = bump() + abs 3",
      "x = 0; y = -bump() - -(",
      "x = 0; bump() = ; x = 5",
      "x = 0; return bump() + (1",
      "x = 0; with (self) x = bump() +",
      // Statements that start with no statement's symbol, or end too early.
      "a = 1; until a",
      "a = 1; }",
      "a = 1; if a",
      "a = 1; if a b = 2 else",
      // Skipped branches: parsed, unless braced, whose braces are counted.
      "if 0 a = ( else b = 1",
      "if 1 a = 1 else b = (",
      "if 1 { a = 1 } else { b = ( } c = 2; return c",
      "if 0 { b = ( } c = 2; return c",
      "if 1 { a = 1; b = ( } c = 2",
      "if 0 { b = (",
      "if 1 { a = 1; b = (",
      "if 0 { { b = ( } c = 1 } else d = 2; return d",
      "if 0 if 1 { a = ) } else b = ( else c = 1",
      "if 1 exit else x = (",
      "exit; x = (",
      "{ a = 1 } b = (",
      "{ a = 1; b = (",
      // Loops that meet the error only on a later pass, or only when they end.
      "for (i = 0; i < 3; i += 1) { n = i; if i == 2 { m = ) } }",
      "i = 0; while i < 3 { i += 1; if i > 1 { j = ( } else k = i }",
      "n = 0; repeat 3 { n += 1; if n = 3 { q = ] } }",
      "n = 0; repeat 0 q = ]; n = 1",
      "i = 0; while i < 2 i += 1 j = (",
      "i = 0; while i < 2 do i += 1 + (",
      "with (self) { a = 1; b = ( }",
      "with (noone) b = (",
      "with (self) a = 1 + (",
      // The parts of a for loop.
      "for i = 0",
      "for (i = 0; i < 2; i += 1 x = 1",
      "for (i = 0; i < 2; i += 1; x = 1",
      "for ({ i = 0; j = ( } i < 2; i += 1) {}",
      "if 0 for ({ j = ( } 1; 1) {} else a = 1",
      "if 0 for ({ j = 1 } 1; { k = ( }) {} else a = 1; return a",
      "for (i = 0; i < 2; { i += 1; k = ( }) n = i",
      "for (i = 0; i < bump(; i += 1) {}",
      "for (i = 0; i < 2; i += (",
      "for (i = (; i < 2; i += 1) {}",
      "x = 0; repeat bump() + (",
  };
  for (const char *program : programs) ExpectAgreementUnderEveryBudget(program);
}

// Code nested deeper than the levels one piece of code may have stops where the level
// begins that is one too many, in both engines; shallower code runs.
TEST_F(Engines, DeepNestingStopsAtTheSameLevel) {
  auto repeated = [](const std::string &part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
  };
  for (int depth : {MaxCodeDepth - 2, MaxCodeDepth - 1, MaxCodeDepth, MaxCodeDepth + 40}) {
    const std::string programs[] = {
        "return " + repeated("(", depth) + "1" + repeated(")", depth),
        "return " + repeated("-", depth) + "1",
        "x = 1; return " + repeated("abs(", depth / 2) + "x" + repeated(")", depth / 2),
        repeated("if 1 ", depth) + "a = 1; return a",
        repeated("{", depth) + "a = 1" + repeated("}", depth) + " return a",
        "if 0 " + repeated("{", depth) + "a = 1" + repeated("}", depth) + " return 2",
        "if 0 " + repeated("if 1 ", depth) + "a = 1; return 3",
    };
    for (const std::string &program : programs) {
      Outcome walked = RunWith(CodeEngine::Walker, program, UINT64_MAX);
      Outcome compiled = RunWith(CodeEngine::Program, program, UINT64_MAX);
      EXPECT_EQ(walked.Error, compiled.Error) << program;
      EXPECT_EQ(walked.Result, compiled.Result) << program;
      EXPECT_EQ(walked.Variables, compiled.Variables) << program;
    }
  }
  Outcome deep = RunWith(CodeEngine::Program, "return " + repeated("(", MaxCodeDepth) + "1" +
                                                  repeated(")", MaxCodeDepth),
                         UINT64_MAX);
  EXPECT_EQ(deep.Error.substr(0, 23), "Code nested too deeply.");
  Outcome shallow = RunWith(CodeEngine::Program, "return " + repeated("(", MaxCodeDepth - 2) +
                                                     "7" + repeated(")", MaxCodeDepth - 2),
                            UINT64_MAX);
  EXPECT_EQ(shallow.Error, "");
  EXPECT_EQ(shallow.Result, "7");
}

TEST_F(Engines, ErrorsHaveTheWalkersPositions) {
  const char *programs[] = {
      "a = 1;\r\nb = a +\r\n  missing",
      "a = 'x'; b = 2 *\r a",
      "s = 'x'; t = s.y",
      "v[0] = 1; w = v[\r'i']",
      "q = 1; q /= (q - 1)",
      "r = -'text'",
      "with (global)\r do a = 1",
      "3 = 4",
      "return abs(1, 2)",
      "return 1 and 'a'",
  };
  for (const char *program : programs) {
    Outcome walked = RunWith(CodeEngine::Walker, program, UINT64_MAX);
    Outcome compiled = RunWith(CodeEngine::Program, program, UINT64_MAX);
    EXPECT_FALSE(walked.Error.empty()) << program;
    EXPECT_EQ(walked.Error, compiled.Error) << program;
  }
}

// Code run for no instance (a game's start-up expressions) has no variables of its own: the
// forms the program reads in place must find none rather than look for an instance.
TEST_F(Engines, CodeWithoutAnInstanceFailsAlike) {
  const char *programs[] = {
      "if a[0] < 1 b = 1",
      "while a[1] > 0 {}",
      "for (i = 0; i < 2; i += 1) {}",
      "b = 1",
      "b[2] = 1",
      "b = c[0]",
      "b += 1",
      "return a[0]",
      "return argument0 + a[1]",
  };
  for (const char *program : programs) {
    Outcome walked = RunWith(CodeEngine::Walker, program, UINT64_MAX, false);
    Outcome compiled = RunWith(CodeEngine::Program, program, UINT64_MAX, false);
    EXPECT_EQ(walked.Error, compiled.Error) << program;
    EXPECT_EQ(walked.Result, compiled.Result) << program;
  }
}

// A text handed to a built-in function, made by one, or made by joining counts one statement
// per 4096 bytes, so a bounded run cannot spend its time copying texts.
TEST_F(Engines, LongTextsCountAsWork) {
  // string_repeat makes 16384 bytes (4), string_length is handed them (4), and s += s
  // makes 32768 (8); the same code on short texts counts its statements alone.
  const char *program = "s = string_repeat('ab', %d); n = string_length(s); s += s";
  for (CodeEngine engine : {CodeEngine::Walker, CodeEngine::Program}) {
    char text[100];
    std::snprintf(text, sizeof text, program, 8192);
    Outcome outcome = RunWith(engine, text, 1000);
    std::snprintf(text, sizeof text, program, 1);
    Outcome brief = RunWith(engine, text, 1000);
    EXPECT_EQ(outcome.Error, "");
    EXPECT_EQ(brief.Left - outcome.Left, 16u);
  }
  // A loop that doubles a text runs out of budget before it reaches the longest text: its
  // statements alone would allow far more doublings.
  Outcome doubling = RunWith(CodeEngine::Program, "s = 'abcd'; while 1 s = s + s", 1000);
  EXPECT_EQ(doubling.Error.substr(0, 20), "Too many statements.");
}

}  // namespace
