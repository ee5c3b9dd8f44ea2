/*
 * Evaluates short script texts and compares each value or error message with an expected text.
 * Table rows go through CheckCases, which reduces both outcomes of an evaluation to one string;
 * the other tests first run statements, add scripts or place instances, then evaluate expressions
 * against what those left behind. Variables set by Run are read by later Eval calls in the same
 * test, so the order of the lines matters there.
 */
#include "ScriptWorld.h"

namespace {

using Expressions = ScriptWorld;

// Show puts quotes round strings, so a string value that begins with "!" cannot be mistaken for an
// error.
struct Case {
  const char *Text;
  const char *Expected;  // the value as Show writes it, or "!" and the error message
};

// The evaluating method comes in as a member pointer, so the loop is tied only to its signature.
void CheckCases(ScriptWorld &world, std::initializer_list<Case> cases,
                RValue (ScriptWorld::*eval)(const std::string &)) {
  for (const Case &c : cases) {
    // Rows that must fail stand before rows that must succeed, so the table relies on each
    // evaluation starting with the error flag down.
    RValue value = (world.*eval)(c.Text);
    // The flag decides, not the value: "5 / 0" becomes "!Division by 0." whatever value came back
    // with it.
    std::string got = LastError().Flag ? "!" + LastError().Message : Show(value);
    EXPECT_EQ(got, c.Expected) << "expression: " << c.Text;
  }
}

// Several rows show that evaluation stops where the expression ends and ignores the rest: "1 2" is
// 1, and 'it''s' is the literal 'it' followed by another that is never joined, since a doubled
// quote is no escape. Unary operators take only the primary after them: "not 1 + 1" is (not 1) + 1
// = 1, and "- 'a' + 'b'" fails in the minus before any joining. The divisor in "5 / (0 * -1)" is a
// negative zero, which must be refused like a plain one.
TEST_F(Expressions, OperatorsPrecedenceAndKinds) {
  CheckCases(
      *this,
      {
          // precedence and grouping
          {"1 + 2 * 3", "7"},
          {"2 + 3 * 4 - 1", "13"},
          {"10 - 2 - 3", "5"},
          {"100 / 10 / 5", "2"},
          {"-2 * 3", "-6"},
          {"2 * -3", "-6"},
          {"-(2 + 3)", "-5"},
          {"1 + 2 = 3", "1"},
          {"not 1 + 1", "1"},
          {"0 or 1 and 0", "0"},
          {"1 or 0 and 1", "1"},
          {"1 = 1 and 2 = 2", "1"},
          {"1 < 2 < 3", "1"},  // one comparison; the rest is ignored here
          {"3 > 2 > 1", "1"},
          {"1 2", "1"},
          // div and mod truncate toward zero; mod has the sign of the left side
          {"7 div 2", "3"},
          {"-7 div 2", "-3"},
          {"7 div -2", "-3"},
          {"-7 mod 3", "-1"},
          {"7 mod -3", "1"},
          {"7.5 mod 2", "1.5"},
          {"7 / 2", "3.5"},
          {"5 / 0", "!Division by 0."},
          {"5 div 0", "!Division by 0."},
          {"5 mod 0", "!Modulo by 0."},
          {"5 / (0 * -1)", "!Division by 0."},
          // truth: logical operators above 0.5, not after rounding halves to even
          {"not 0.5", "1"},
          {"not 0.6", "0"},
          {"not 1.5", "0"},
          {"!0", "1"},
          {"0.5 and 1", "0"},
          {"0.51 and 1", "1"},
          {"0.5 or 0.5", "0"},
          {"1 && 1 || 0", "1"},
          // comparisons: exact reals, ordinal bytes for strings
          {"1 == 1", "1"},
          {"1 = 1.0000000000000002", "0"},
          {"2 <> 3", "1"},
          {"2 != 2", "0"},
          {"1 >= 1", "1"},
          {"1 <= 0", "0"},
          {"'a' < 'b'", "1"},
          {"'B' < 'a'", "1"},
          {"'ab' < 'abc'", "1"},
          {"'\xe9' > 'z'", "1"},
          {"'abc' == \"abc\"", "1"},
          {"'a' == 1", "!Cannot compare arguments."},
          // strings
          {"'ab' + \"cd\"", "'abcd'"},
          {"'it''s'", "'it'"},
          {"\"it's\"", "'it's'"},
          {"'a' + 1", "!Wrong type of arguments."},
          {"1 + 'a'", "!Wrong type of arguments."},
          {"'a' - 'b'", "!Wrong type of arguments."},
          {"'a' * 2", "!Wrong type of arguments."},
          {"'a' and 1", "!Wrong type of arguments for logical operator."},
          {"not 'a'", "!Wrong type of argument to not."},
          {"+'a'", "!Wrong type of argument to +."},
          {"- 'a' + 'b'", "!Wrong type of argument to -."},
          {"'unterminated", "'unterminated'"},
          // numbers are built digit by digit: 0.3 is 3 * 0.1
          {"0.3", "0.30000000000000004"},
          {"0.3 == 0.1 * 3", "1"},
          {"3.", "3"},
          {"3.5.2", "!Wrong type of arguments."},
          {"12345678901234567890", "1.2345678901234569e+19"},  // not the nearest double
                                                               // named constants and keywords
          {"pi", "3.1415926535897931"},
          {"vk_enter + vk_return", "26"},
          {"c_red", "255"},
          {"c_blue", "16711680"},
          {"true + false", "1"},
          {"self", "-1"},
          {"global", "-5"},
          {"True", "!Unknown variable or function: True"},
          {"vk_subtract", "!Unknown variable or function: vk_subtract"},
          // syntax
          {"", "0"},
          {"(1 + 2", "!) expected."},
          {"max(1, 2", "!) or , expected."},
          {"max(1 2)", "!) or , expected."},
          {"abs()", "!Function needs 1 arguments"},
          {"max(1)", "!Function needs 2 arguments"},
          {"random", "!( expected."},
          {"abs(", "!Unexpected symbol"},
          {"1 +", "!Unexpected symbol"},
          {"1 & 2", "1"},
          {"& 2", "!Unexpected symbol"},
          {"\x80", "!Unexpected symbol"},
          {"a[1", "!] expected."},
          {"undefined_name", "!Unknown variable or function: undefined_name"},
          {"(undefined_name)", "!Unknown variable or function: undefined_name"},
      },
      &ScriptWorld::Eval);
}

// The script changes the caller's own a while the expression is half done, so the result shows
// when a was read: 10 + 1 = 11 if after the call, 1 + 1 = 2 if before it.
TEST_F(Expressions, TheLeftOperandIsReadAfterTheRightOne) {
  AddScript(0, "s", "a = 10; return 1");
  EXPECT_EQ(Show(Run("a = 1; return a + s()")), "11");
  EXPECT_EQ(Show(Run("a = 1; return s() + a")), "11");
  // Read late, a gives 10 - 1 * 2 = 8; read early it would give 5 - 2 = 3.
  EXPECT_EQ(Show(Run("a = 5; return a - s() * 2")), "8");
  // Every argument is read before the next one is evaluated.
  EXPECT_EQ(Show(Run("a = 1; return max(a, s())")), "1");
  EXPECT_EQ(Error(), "");
}

// Ten arguments are the limit and fill argument0 to argument9, so the accepted call returns 1 + 10
// = 11.
TEST_F(Expressions, ElevenArgumentsAreTooMany) {
  AddScript(0, "f", "return argument0 + argument9");
  EXPECT_EQ(Show(Eval("f(1,2,3,4,5,6,7,8,9,10)")), "11");
  Eval("f(1,2,3,4,5,6,7,8,9,10,11)");
  EXPECT_EQ(Error(), "Too many arguments.");
  // The comma is missing here, yet the count is what gets reported; a shorter list such as max(1
  // 2) gets ") or , expected." instead.
  Eval("f(1,2,3,4,5,6,7,8,9,10 11)");
  EXPECT_EQ(Error(), "Too many arguments.");
}

// Only elements 2 and 4 are set, so the text read back names the element chosen: 2.5 goes down to
// 2 and 3.5 up to 4. Indexes outside the array, above or below, read as 0 without an error, while
// a string index is an error.
TEST_F(Expressions, ArrayIndexesRoundHalvesToEvenAndMustBeReals) {
  Run("a[2] = 'two'; a[4] = 'four'");
  EXPECT_EQ(Show(Eval("a[2.5]")), "'two'");
  EXPECT_EQ(Show(Eval("a[3.5]")), "'four'");
  EXPECT_EQ(Show(Eval("a[1 + 1]")), "'two'");
  EXPECT_EQ(Show(Eval("a[100]")), "0");
  EXPECT_EQ(Show(Eval("a[-1]")), "0");
  Eval("a['x']");
  EXPECT_EQ(Error(), "wrong type of array index");
}

// Each possible owner holds a different v, so the value alone tells which one was found. Objects
// are named by their index: ball is 0 and has two instances, wall is 1 and has none. That is why
// "-wall.v" becomes (-1).v and reads the 9 of self.
TEST_F(Expressions, DotChainsNameTheOwnerGivenByTheLeftSide) {
  AddObject(0, "ball");
  AddObject(1, "wall");
  MakeRoom(2);
  CInstance *first = AddInstance(100001, 0);
  CInstance *second = AddInstance(100002, 0);
  first->LocalVars.Set(InternVariableName("v"), 0, RValue(1.0));
  second->LocalVars.Set(InternVariableName("v"), 0, RValue(2.0));
  other.LocalVars.Set(InternVariableName("v"), 0, RValue(7.0));
  self.LocalVars.Set(InternVariableName("v"), 0, RValue(9.0));
  CheckCases(*this,
             {
                 {"ball.v", "1"},         // the first instance of the object
                 {"100002.v", "100002"},  // the point belongs to the number
                 {"(100002).v", "2"},
                 {"(100000 + 2).v", "2"},
                 {"other.v", "7"},
                 {"wall.v", "!Unknown variable or function: v"},
                 {"noone.v", "!Unknown variable or function: v"},
                 {"(100003).v", "!Unknown variable or function: v"},
                 {"ball.3", "!Wrong type of arguments."},
                 {"'ball'.v", "!Wrong type of arguments."},
                 {"-wall.v", "9"},  // (-1).v: the unary minus binds to the primary only
             },
             &ScriptWorld::Eval);
  // A destroyed instance is passed over even though it is still in the room, so the object's name
  // now leads to the second one.
  first->Destroyed = true;
  EXPECT_EQ(Show(Eval("ball.v")), "2");
  EXPECT_EQ(Show(Eval("all.v")), "2");
  // With both gone, neither the instance's number nor all finds an owner, and the failure is the
  // same as for a variable that does not exist.
  second->Destroyed = true;
  Eval("(100002).v");
  EXPECT_EQ(Error(), "Unknown variable or function: v");
  Eval("all.v");
  EXPECT_EQ(Error(), "Unknown variable or function: v");
}

// The value of link is the plain number 100005, and the next dot takes that number as an instance.
// The same result must come whether the chain starts from a name, a bracketed self or a bracketed
// variable.
TEST_F(Expressions, ChainsReadEachLinkAsTheNextOwner) {
  MakeRoom(0);
  CInstance *target = AddInstance(100005, -1);
  target->LocalVars.Set(InternVariableName("hp"), 0, RValue(42.0));
  Run("link = 100005");
  EXPECT_EQ(Show(Eval("self.link.hp")), "42");
  EXPECT_EQ(Show(Eval("(self).link.hp")), "42");
  EXPECT_EQ(Show(Eval("(link).hp")), "42");
}

}  // namespace
