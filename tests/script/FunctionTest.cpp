/*
 * Checks the built-in functions and the calling of scripts, both through script text and through
 * direct calls of the registry. The registry test pins down numbers, names and argument counts,
 * the table pins down values, and the last test follows the argument slots through nested and
 * recursive script calls. The slots are shared by all of those calls, so what each call puts back
 * matters as much as what it returns.
 */
#include "ScriptWorld.h"
#include "Support_Random.h"
#include "script/Function_Registry.h"

namespace {

using Functions = ScriptWorld;

// Rows hold only calls that succeed; the loop over them demands an empty error text.
struct Case {
  const char *Text;
  const char *Expected;  // as Show writes it
};

// A function's number is its position in the registry, so inserting or moving an entry in this
// block breaks the test even if every function still works.
TEST_F(Functions, RegistryHoldsTheMathAndStringBlockInOrder) {
  const char *names[] = {"random",
                         "abs",
                         "round",
                         "floor",
                         "ceil",
                         "sign",
                         "frac",
                         "sqrt",
                         "sqr",
                         "exp",
                         "ln",
                         "log2",
                         "log10",
                         "sin",
                         "cos",
                         "tan",
                         "arcsin",
                         "arccos",
                         "arctan",
                         "arctan2",
                         "degtorad",
                         "radtodeg",
                         "power",
                         "logn",
                         "min",
                         "max",
                         "min3",
                         "max3",
                         "mean",
                         "real",
                         "string",
                         "string_format",
                         "chr",
                         "ord",
                         "string_length",
                         "string_pos",
                         "string_copy",
                         "string_delete",
                         "string_insert",
                         "string_lower",
                         "string_upper",
                         "string_repeat",
                         "string_letters",
                         "string_digits",
                         "string_lettersdigits",
                         "point_distance",
                         "point_direction"};
  // Runs parallel to names: entry 19 is 2 because names[19] is arctan2.
  const int counts[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2,
                        2, 2, 3, 3, 2, 1, 1, 3, 1, 1, 1, 2, 3, 3, 3, 1, 1, 2, 1, 1, 1, 4, 4};
  // Further functions may follow the block, hence "at least". It is an assertion that ends the
  // test, because the loop below asks for each of these numbers.
  ASSERT_GE(FunctionCount(), 47);
  for (int i = 0; i < 47; ++i) {
    EXPECT_EQ(FunctionName(i), names[i]) << i;
    EXPECT_EQ(LookUpFunction(names[i]), i);
    EXPECT_EQ(FunctionArgumentCount(i), counts[i]) << names[i];
  }
  // Names are matched with their case, and an unknown name gives -1.
  EXPECT_EQ(LookUpFunction("ABS"), -1);
  EXPECT_EQ(FunctionArgumentCount(-1), -1);
  // The count itself is the first number past the end, so this checks the upper edge.
  EXPECT_EQ(FunctionArgumentCount(FunctionCount()), -1);
  // The 5 is a marker: a failed call that wrote to the result would replace it.
  RValue arguments[MaxFunctionArguments], result(5.0);
  EXPECT_FALSE(CallFunction(1, nullptr, nullptr, arguments, 2, result));  // abs takes one
  EXPECT_FALSE(CallFunction(-1, nullptr, nullptr, arguments, 0, result));
  // A number in the script range, for a script this test has not added.
  EXPECT_FALSE(CallFunction(FirstScriptFunction + 3, nullptr, nullptr, arguments, 0, result));
  EXPECT_EQ(Show(result), "5");  // a failed call leaves the result alone
  arguments[0] = RValue(-3.0);
  EXPECT_TRUE(CallFunction(1, nullptr, nullptr, arguments, 1, result));
  EXPECT_EQ(Show(result), "3");
}

// The edges to keep: halves round to even, so round(2.5) is 2 and chr(65.5) is 'B' (66); floor
// stops at 2147483647; chr wraps by 256, so 321 and -191 both give 65; sign(0) is -1. Text
// positions start at 1, and string_copy treats 0 as 1 while string_delete does nothing there. Text
// that is not wholly a number makes real return 0 without an error. Angles count y as growing
// downwards, so the direction to (1, 1) is 315, not 45.
TEST_F(Functions, Table) {
  const Case cases[] = {
      {"abs(-2.5)", "2.5"},
      {"round(2.5)", "2"},
      {"round(3.5)", "4"},
      {"round(-2.5)", "-2"},
      {"round(-0.5)", "-0"},
      {"floor(-0.5)", "-1"},
      {"floor(2.9)", "2"},
      {"floor(100000000000000000000)", "2147483647"},
      {"ceil(-0.5)", "0"},
      {"ceil(0.1)", "1"},
      {"sign(0)", "-1"},
      {"sign(-3)", "-1"},
      {"sign(0.001)", "1"},
      {"frac(-2.75)", "-0.75"},
      {"frac(2.75)", "0.75"},
      {"sqrt(16)", "4"},
      {"sqr(-3)", "9"},
      {"exp(0)", "1"},
      {"ln(1)", "0"},
      {"log2(8)", "3"},
      {"log10(1000)", "3"},
      {"sin(0)", "0"},
      {"cos(0)", "1"},
      {"tan(0)", "0"},
      {"arcsin(1)", "1.5707963267948966"},
      {"arcsin(-1)", "-1.5707963267948966"},
      {"arccos(-1)", "3.1415926535897931"},
      {"arccos(0)", "1.5707963267948966"},
      {"arctan(1)", "0.78539816339744828"},
      {"arctan2(1, 0)", "1.5707963267948966"},
      {"arctan2(0, -1)", "3.1415926535897931"},
      {"degtorad(180)", "3.1415926535897931"},
      {"radtodeg(pi)", "180"},
      {"power(2, -2)", "0.25"},
      {"power(0, 0)", "1"},
      {"power(0, 3)", "0"},
      {"power(-2, 3)", "-8"},
      {"power(-8, 1/3) == power(-8, 1/3)", "0"},  // e^(n ln x): not a number
      {"power(2, 0.5)", "1.4142135623730949"},    // e^(n ln x), not the square root
      {"power(1.5, 10)", "57.6650390625"},
      {"logn(2, 8)", "3"},
      {"min(1, 2)", "1"},
      {"max(1, 2)", "2"},
      {"min3(3, 1, 2)", "1"},
      {"max3(3, 1, 2)", "3"},
      {"mean(1, 2)", "1.5"},
      {"real('12.5')", "12.5"},
      {"real('  -12.5e1  ')", "-125"},
      {"real('abc')", "0"},
      {"real('')", "0"},
      {"real('1,5')", "0"},
      {"real('+.5')", "0.5"},
      {"real('1e')", "0"},
      {"real(7)", "7"},
      {"string(7)", "'7'"},
      {"string(-7)", "'-7'"},
      {"string(1/3)", "'0.33'"},
      {"string(2.5)", "'2.50'"},
      {"string(-0.005)", "'-0.01'"},
      {"string(-0)", "'0'"},
      {"string(1000000000000000)", "'1000000000000000'"},
      {"string(12345678901.5)", "'1.23456789015000e+10'"},
      {"string('text')", "'text'"},
      {"string_format(3.14159, 10, 3)", "'3.142'"},
      {"string_format(-0.5, 10, 0)", "'-0'"},
      {"string_format(2, 10, 2)", "'2.00'"},
      {"string_format(0.25, 1, 1)", "'0.2'"},
      {"string_format(123456, 3, 2)", "'1.23e+05'"},
      {"string_format('s', 1, 1)", "'s'"},
      {"chr(65)", "'A'"},
      {"chr(321)", "'A'"},
      {"chr(-191)", "'A'"},
      {"chr(65.5)", "'B'"},
      {"ord('')", "0"},
      {"ord('A')", "65"},
      {"ord(chr(200))", "200"},
      {"ord(65)", "0"},
      {"string_length('hello')", "5"},
      {"string_length(12)", "0"},
      {"string_pos('lo', 'hello')", "4"},
      {"string_pos('', 'hello')", "0"},
      {"string_pos('x', 'hello')", "0"},
      {"string_copy('hello', 0, 2)", "'he'"},
      {"string_copy('hello', 4, 10)", "'lo'"},
      {"string_copy('hello', 6, 1)", "''"},
      {"string_copy('hello', 2, -1)", "''"},
      {"string_copy('hello', 2.5, 1.5)", "'el'"},
      {"string_delete('hello', 2, 2)", "'hlo'"},
      {"string_delete('hello', 6, 1)", "'hello'"},
      {"string_delete('hello', 0, 1)", "'hello'"},
      {"string_delete('hello', 4, 100)", "'hel'"},
      {"string_insert('XY', 'abc', 2)", "'aXYbc'"},
      {"string_insert('XY', 'abc', 10)", "'abcXY'"},
      {"string_insert('XY', 'abc', -3)", "'XYabc'"},
      {"string_insert('XY', 'abc', 4)", "'abcXY'"},
      {"string_lower('AbC\xc9')", "'abc\xc9'"},
      {"string_upper('aBc\xe9')", "'ABC\xe9'"},
      {"string_repeat('ab', 2.5)", "'abab'"},
      {"string_repeat('ab', 0)", "''"},
      {"string_repeat('ab', -2)", "''"},
      {"string_repeat('', 2000000000)", "''"},
      {"string_repeat(6, 100000000000000000000)", "''"},  // a real's text is empty
      {"string_letters('a1-B2_c')", "'aBc'"},
      {"string_digits('a1-B2_c')", "'12'"},
      {"string_lettersdigits('a1-B2_c')", "'a1B2c'"},
      {"point_distance(0, 0, 3, 4)", "5"},
      {"point_direction(0, 0, 1, 1)", "315"},
      {"point_direction(0, 0, -1, 0)", "180"},
      {"point_direction(0, 0, 1, -1)", "45"},
      {"point_direction(0, 0, 0, 5)", "270"},
      {"point_direction(0, 0, 0, -5)", "90"},
      {"point_direction(3, 3, 3, 3)", "0"},
      {"point_direction(0, 0, 1, 0)", "-0"},
  };
  for (const Case &c : cases) {
    RValue value = Eval(c.Text);
    // Checked apart from the value, because many rows expect 0 or an empty text, which would not
    // show by themselves that the call succeeded.
    EXPECT_EQ(Error(), "") << c.Text;
    EXPECT_EQ(Show(value), c.Expected) << c.Text;
  }
}

TEST_F(Functions, RandomScalesAUniformNumberAndFollowsTheSeed) {
  SeedRandom(12345);
  double first = Eval("random(10)").Real;
  // The same seed again must give exactly the same double, so the comparison allows no tolerance.
  SeedRandom(12345);
  EXPECT_EQ(Eval("random(10)").Real, first);
  for (int i = 0; i < 1000; ++i) {
    double value = Eval("random(10)").Real;
    // The range includes 0 but not the argument itself.
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 10);
  }
  EXPECT_EQ(Show(Eval("random(0)")), "0");
}

// The result would need 8 * 2000000000 = 16000000000 bytes. The failure has to arrive as a script
// error; an exception leaving Eval would end the test here. The table's string_repeat('',
// 2000000000) has the same count but succeeds, as its result is empty.
TEST_F(Functions, HugeTextsFailTheCallInsteadOfEscaping) {
  Eval("string_repeat('abcdefgh', 2000000000)");
  EXPECT_EQ(Error(), "Error executing function.");
}

TEST_F(Functions, ScriptsGetTheirArgumentsAndTheCallersAreRestored) {
  // inner is called with two values inside outer, which got five.
  AddScript(0, "inner",
            "global.seen = string(argument0) + string(argument1) + string(argument2) + "
            "string(argument3) + string(argument4); argument3 = 99; argument[0] = 98; "
            "return argument0");
  AddScript(1, "outer",
            "r = inner(7, 8); global.after = string(argument0) + string(argument1) + "
            "string(argument2) + string(argument3) + string(argument4); return r");
  // Neither script passes or writes slot 9, so this text must survive both calls.
  ArgumentSlots()[9] = RValue(std::string("caller"));
  // inner writes argument[0] = 98 and then returns argument0, so 98 shows that both spellings
  // reach the same slot.
  EXPECT_EQ(Show(Run("return outer(1, 2, 3, 4, 5)")), "98");
  // Only the two passed values replace slots; argument2 to argument4 still show outer's 3, 4 and
  // 5.
  EXPECT_EQ(Show(Eval("global.seen")), "'78345'");
  // Slots 0 and 1 were replaced by the call and slots 0 and 3 written inside it, yet outer sees
  // its own five values again.
  EXPECT_EQ(Show(Eval("global.after")), "'12345'");
  EXPECT_EQ(Show(ArgumentSlots()[9]), "'caller'");
  EXPECT_EQ(Show(ArgumentSlots()[0]), "0");

  // A script calling itself sees each level's own arguments.
  AddScript(2, "fib",
            "if argument0 < 2 return argument0; return fib(argument0 - 1) + fib(argument0 - 2)");
  // The second recursive call reads argument0 after the first has returned. Were the slot not put
  // back, fib(2) would find 1 there, call fib(-1) and return 1 - 1 = 0 instead of 1.
  EXPECT_EQ(Show(Eval("fib(15)")), "610");
  AddScript(3, "count_args", "return argument0 + argument[1] + argument9");
  // Adds the first, second and tenth arguments: 1 + 2 + 10 = 13.
  EXPECT_EQ(Show(Eval("count_args(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)")), "13");

  // Slots written twice in one call, around a call that writes others, come back once.
  AddScript(4, "twice",
            "argument6 = 1; argument3 = 1; inner(0, 0); argument6 = 2; return argument6");
  // Texts stand in the slots beforehand, so a number left by a script cannot pass for the caller's
  // value.
  ArgumentSlots()[3] = RValue(std::string("three"));
  ArgumentSlots()[6] = RValue(std::string("six"));
  EXPECT_EQ(Show(Eval("twice()")), "2");
  // The 1 is the value twice gave argument3 before calling inner with two zeros.
  EXPECT_EQ(Show(Eval("global.seen")), "'00010'");
  // Slot 3 was written at two levels, 1 by twice and 99 by inner, and each return has to undo its
  // own.
  EXPECT_EQ(Show(ArgumentSlots()[3]), "'three'");
  // Slot 6 was written twice in one call; what comes back is the value from before the first
  // write, not the 1 that the second write replaced.
  EXPECT_EQ(Show(ArgumentSlots()[6]), "'six'");

  RValue result(5.0);
  // No script was added under 7, so the run reports failure and leaves the marker 5 in the result.
  EXPECT_FALSE(RunScript(7, &self, nullptr, nullptr, 0, result));
  EXPECT_EQ(Show(result), "5");
}

}  // namespace
