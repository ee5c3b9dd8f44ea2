/*
 * Runs short pieces of script code and checks the value they return, the error they leave and the
 * variables they write. Code is compiled and run with a self and an other instance, and the
 * outcome is usually read back by evaluating a second expression or by looking into the instances'
 * variable lists. The error record is shared by runs and evaluations, so a test must read it
 * before it evaluates anything else. Later fixtures add stub hosts whose scripts throw, a room of
 * instances for with and owner access, and built-in variables backed by a map.
 */
#include <map>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "ScriptWorld.h"
#include "script/Variable_BuiltIn.h"

namespace {

using Statements = ScriptWorld;

struct Case {
  const char *Code;
  const char *Error;     // the error the code raises, or "" for none
  const char *Probe;     // an expression evaluated afterwards with the same self
  const char *Expected;  // its value as Show writes it, or "!" and its error
};

// Each row goes through two steps, running Code and then evaluating Probe, so a row can show both
// that an error was raised and what had been written before it. In the row for s += 1 on a text,
// for example, the error is reported and s still holds 'a'.
TEST_F(Statements, Table) {
  // Reals used as counts or indices are rounded half to even: repeat 2.5 runs twice, repeat 3.5
  // runs four times, and a[1.5] writes a[2]. Writing a[32000] or a[-1] raises no error but still
  // creates a, whose element 0 then reads 0. Code that opens with a brace ends at the matching
  // one, so in { a = 1 } b = 2 the second assignment never runs, whereas begin a = 1 end b = 2
  // raises no error.
  const Case cases[] = {
      // conditions count a value as true from 0.5 on
      {"if 0.5 then a = 1 else a = 2", "", "a", "1"},
      {"if 0.49 a = 1 else a = 2", "", "a", "2"},
      {"if 'yes' a = 1 else a = 2", "", "a", "2"},
      {"a = 0; if a == 1 b = 2; else b = 3", "", "b", "3"},
      {"if 1 if 0 a = 1 else a = 2", "", "a", "2"},
      {"if 1 then begin a = 1; b = 2 end else c = 3", "", "a + b", "3"},
      // assignment: = compares on the right; statements need no semicolons
      {"y = 2; x = y = 2", "", "x", "1"},
      {"a = 1 b = 2", "", "a * 10 + b", "12"},
      {"x = 1;;; y = 2", "", "x + y", "3"},
      {"x = 1 // note\r\ny = 2", "", "x + y", "3"},
      {"a := 4", "", "a", "4"},
      {"(x) = 5", "", "x", "5"},
      {"x = 1; (x + 0) = 5", "Left-hand side of assignment is not a variable.", "x", "1"},
      {"pi = 3", "Left-hand side of assignment is not a variable.", "pi", "3.1415926535897931"},
      {"self = 3", "Left-hand side of assignment is not a variable.", "", "0"},
      {"a = 1; b", "", "a", "1"},  // a bare name is read by nothing
      {"abs(-1)", "", "", "0"},
      {"x = random", "( expected.", "", "0"},
      // compound assignments
      {"s = 'a'; s += 'b'", "", "s", "'ab'"},
      {"s = 'a'; s += 1", "Wrong type of arguments.", "s", "'a'"},
      {"x = 1; x -= 'a'", "Wrong type of arguments.", "x", "1"},
      {"v = 's'; v -= 's'", "Wrong type of arguments.", "v", "'s'"},
      {"x = 3; x *= 2", "", "x", "6"},
      {"x = 6; x /= 4", "", "x", "1.5"},
      {"x = 6; x /= 0", "Division by 0.", "x", "6"},
      {"v += 1", "Unknown variable or function: v", "", "0"},
      // arrays
      {"a[5] = 7", "", "a * 100 + a[3] * 10 + a[5]", "7"},
      {"a[31999] = 1", "", "a[31999]", "1"},
      {"a[32000] = 1", "", "a + a[32000]", "0"},
      {"a[-1] = 1", "", "a", "0"},
      {"a[1.5] = 3", "", "a[2]", "3"},
      {"a['x'] = 1", "wrong type of array index", "", "0"},
      // loops
      {"n = 0; repeat 2.5 n += 1", "", "n", "2"},
      {"n = 0; repeat 3.5 n += 1", "", "n", "4"},
      {"n = 0; repeat 0 n += 1", "", "n", "0"},
      {"n = 0; repeat -1 n += 1", "", "n", "0"},
      {"n = 0; repeat 3 { n += 1 }", "", "n", "3"},
      {"s = 0; for (i = 0; i < 3; i += 1) s += i", "", "s", "3"},
      {"s = 0; for (i = 0 i < 3 i += 1) s += i", "", "s", "3"},
      {"s = 0; for (i = 0; i < 3; { i += 1 }) s += i", "", "s", "3"},
      {"s = 0; for (i = 0; i < 10; i += 1) if i == 5 exit; else s += i", "", "s", "10"},
      {"s = 0; for (i = 9; i < 3; i += 1) s += i", "", "s * 10 + i", "9"},
      {"for i = 0", "( expected.", "", "0"},
      {"for (i = 0; i < 3; i += 1 s += 1", ") expected.", "", "0"},
      {"i = 0; while i < 3 do i += 1", "", "i", "3"},
      {"i = 0; while (i < 3) { i += 1 }", "", "i", "3"},
      // skipped code: parsed in skip mode, braced blocks only counted over
      {"if 0 { x = ) }", "", "", "0"},
      {"while 0 { x = ) }", "", "", "0"},
      {"if 0 x = )", "Unexpected symbol", "", "0"},
      {"while 0 x = )", "Unexpected symbol", "", "0"},
      {"repeat 0 x = )", "Unexpected symbol", "", "0"},
      {"with (noone) x = )", "Unexpected symbol", "", "0"},
      {"if 0 x = abs()", "", "", "0"},  // argument counts are checked only when calling
      {"if 0 { x = 1", "} missing.", "", "0"},
      {"if 0 { { } x = 1", "} missing.", "", "0"},
      {"if 0 begin x = 1 } y = 2", "", "y", "2"},
      {"{ x = 1", "Unexpected end of code.", "x", "1"},
      {"{ a = 1 } b = 2", "", "b", "!Unknown variable or function: b"},
      {"begin a = 1 end b = 2", "", "a", "1"},
      {"if 1", "Unexpected end of code.", "", "0"},
      // words that no statement uses, and stray symbols
      {"break", "Unexpected symbol.", "", "0"},
      {"continue", "Unexpected symbol.", "", "0"},
      {"until", "Unexpected symbol.", "", "0"},
      {"then", "Unexpected symbol.", "", "0"},
      {"1 < 2 < 3", "Unexpected symbol.", "", "0"},
      {"x = 1 }", "Unexpected symbol.", "x", "1"},
      // exit and return end the code
      {"x = 1 exit x = 2", "", "x", "1"},
      {"x = 1; if 0 exit; x = 2", "", "x", "2"},
      // owners
      {"other.x = 5", "", "other.x", "5"},
      {"global.g = 5; h = global.g", "", "h", "5"},
      {"global.g = 5", "", "g", "!Unknown variable or function: g"},
      {"noone.x = 5", "", "", "0"},
      {"with (global) x = 1", "Cannot use global in with statement.", "", "0"},
      {"with (other) x = 8", "", "other.x", "8"},
      {"with other do { x = 8; y = other.z }", "", "other.y", "4"},
  };
  for (const Case &c : cases) {
    // The framework calls SetUp once per test, not once per row. Calling it again resets the game
    // world, so that globals such as g from an earlier row cannot satisfy a later probe.
    SetUp();
    // SetUp leaves the two instances alone, so they are replaced here to drop the variables of the
    // previous row.
    self = CInstance();
    other = CInstance();
    // The two z values differ so that a row can tell the instances apart. In with other do { x =
    // 8; y = other.z } the body runs as the other instance and its other is self, so y becomes 4
    // and not 3.
    other.LocalVars.Set(InternVariableName("z"), 0, RValue(3.0));
    self.LocalVars.Set(InternVariableName("z"), 0, RValue(4.0));
    Run(c.Code);
    // This check must come before the probe, because Eval clears the error flag.
    EXPECT_EQ(Error(), c.Error) << "code: " << c.Code;
    RValue value = Eval(c.Probe);
    // The exclamation mark keeps an error of the probe apart from a value, so a row can demand
    // that a variable does not exist.
    std::string got = LastError().Flag ? "!" + LastError().Message : Show(value);
    EXPECT_EQ(got, c.Expected) << "code: " << c.Code << "  probe: " << c.Probe;
  }
}

// The last case shows that a return whose expression fails yields the real 0 and leaves the error
// in the record.
TEST_F(Statements, ReturnGivesTheResultAndCodeWithoutOneGivesZero) {
  EXPECT_EQ(Show(Run("return 5")), "5");
  EXPECT_EQ(Show(Run("v = 'a'; return v + 'b'; v = 3")), "'ab'");
  EXPECT_EQ(Show(Run("x = 5")), "0");
  EXPECT_EQ(Show(Run("return undefined_name")), "0");
  EXPECT_EQ(Error(), "Unknown variable or function: undefined_name");
}

// Thousands of distinct variables of an instance and of the globals, each written and read
// back by name.
TEST_F(Statements, ManyDistinctVariables) {
  constexpr int Count = 5000;
  std::string code = "s = 0;";
  for (int i = 0; i < Count; ++i)
    code += " v" + std::to_string(i) + " = " + std::to_string(i) + "; global.g" +
            std::to_string(i) + " = 1;";
  // Reading from the last variable to the first makes the order of reads the reverse of the order
  // of creation, so a lookup cannot succeed by just stepping forward.
  for (int i = Count - 1; i >= 0; --i)
    code += " s += v" + std::to_string(i) + " + global.g" + std::to_string(i) + ";";
  // The v variables add up to 5000 * 4999 / 2 = 12497500 and the globals, each 1, add 5000, giving
  // 12502500. A single wrong or missed lookup would be likely to change the sum.
  EXPECT_EQ(Show(Run(code + " return s")), std::to_string(Count * (Count - 1) / 2 + Count));
  EXPECT_EQ(Error(), "");
  // The extra variable is s. It is created first and takes position 0, so v0 sits at position 1
  // and v4999 at position 5000, which is Count.
  EXPECT_EQ(self.LocalVars.Count(), Count + 1);
  EXPECT_EQ(GlobalVariables().Count(), Count);
  EXPECT_EQ(self.LocalVars.At(Count).NameId, InternVariableName("v4999"));
}

TEST_F(Statements, TextsStopGrowingAtTheirLongestWithAnError) {
  // Doubling a text forty times once ended the process for want of memory.
  struct Case {
    const char *Code;
    const char *Error;
  };
  // global.n is assigned only after a join has succeeded, so it keeps the longest length reached.
  // Starting from one character, 28 doublings give 268435456 and the next one fails. The third
  // case reaches the same length at once, 2 * 134217728, and then fails on one more character.
  const Case cases[] = {
      {"s = 'a'; repeat (40) { s = s + s; global.n = string_length(s) }", "String too long."},
      {"s = 'a'; repeat (40) { s += s; global.n = string_length(s) }", "String too long."},
      {"global.n = string_length(string_repeat('ab', 134217728)); s = string_repeat('ab', "
       "134217728) + 'c'",
       "String too long."},
  };
  for (const Case &c : cases) {
    Run(c.Code);
    EXPECT_EQ(Error(), c.Error) << c.Code;
    EXPECT_EQ(Eval("global.n").Real, double(MaxTextLength)) << c.Code;
  }
  // One more repetition would give 268435458 characters. Here the function itself refuses, so the
  // error is that of a failed function and not that of a join.
  Eval("string_repeat('ab', 134217729)");
  EXPECT_EQ(Error(), "Error executing function.");
}

// A game whose one script, boom, finds no memory.
class StarvedHost : public IScriptHost {
 public:
  // Only boom resolves, to index 0; with -1 for other names and for resources, the remaining names
  // in the code are left to be variables or built-in functions.
  int32_t FindScript(std::string_view name) const override { return name == "boom" ? 0 : -1; }
  int32_t FindResource(std::string_view) const override { return -1; }
  CScriptInstance *FindInstance(int32_t) override { return nullptr; }
  void VisitInstances(int32_t, InstanceVisitor) override {}
  int32_t InstanceCount(int32_t) override { return 0; }
  CScriptInstance *InstanceAt(int32_t, int32_t) override { return nullptr; }
  // Throwing stands in for a real shortage of memory, so the test can reach that path without
  // using any up.
  bool RunScript(int32_t, CScriptInstance *, CScriptInstance *, const RValue *, int,
                 RValue &) override {
    throw std::bad_alloc();
  }
  void ReportError(const std::string &message, bool) override { Reports.push_back(message); }
  std::vector<std::string> Reports;
};

// Run hands the error to the host as a report, while EvaluateUnreported only leaves it in the
// record. Both must turn the exception into an error instead of letting it out.
TEST_F(Statements, MemoryThatRunsOutInCodeIsAnErrorOfTheCode) {
  StarvedHost host;
  ScriptState().Host = &host;
  std::unique_ptr<CCode> code = CCode::Compile("x = 1; boom(); x = 2");
  code->Run(&self, &other);
  ASSERT_EQ(host.Reports.size(), 1u);
  EXPECT_NE(host.Reports[0].find(": Out of memory."), std::string::npos)
      << host.Reports[0];
  // The value 1 shows that the statement before the call kept its effect and that x = 2 after it
  // was not reached.
  EXPECT_EQ(Eval("x").Real, 1);
  code = CCode::Compile("boom() + 1");
  EXPECT_EQ(code->EvaluateUnreported(&self, &other).Real, 0);
  EXPECT_EQ(Error(), "Out of memory.");
}

// A game of two scripts: boom fails (memory runs out, or the host fails in a way code
// does not catch), and deep runs the code it is given, which may call boom.
class FailingHost : public StarvedHost {
 public:
  // The two indices lead down different paths: 0 has no code in ScriptCode and reaches RunScript,
  // which throws, while 1 has code that is run in its place.
  int32_t FindScript(std::string_view name) const override {
    return name == "boom" ? 0 : name == "deep" ? 1 : -1;
  }
  bool RunScript(int32_t index, CScriptInstance *self, CScriptInstance *other,
                 const RValue *arguments, int count, RValue &result) override {
    // The flag is tested first, so it replaces the memory error with a runtime_error, which the
    // script runner lets pass through to the caller.
    if (Uncaught) throw std::runtime_error("the host failed");
    return StarvedHost::RunScript(index, self, other, arguments, count, result);
  }
  // The host keeps ownership of the code and lends out a bare pointer, so Deep may be replaced
  // only while no run is using it.
  const CCode *ScriptCode(int32_t index) override { return index == 1 ? Deep.get() : nullptr; }
  std::unique_ptr<CCode> Deep;
  bool Uncaught = false;
};

TEST_F(Statements, AScriptThatRunsOutOfMemoryEndsAloneAndGivesItsSlotsBack) {
  FailingHost host;
  ScriptState().Host = &host;
  host.Deep = CCode::Compile("global.before = argument0; boom(); global.after = 1");
  std::unique_ptr<CCode> code = CCode::Compile("return deep(7) + 10");
  // A marker value is put in the slot that deep(7) will overwrite with its own argument. Finding 3
  // there afterwards proves that the failed call restored it.
  ArgumentSlots()[0] = RValue(3.0);
  // The script's run stops and reports; its caller goes on with the real 0 and reports the
  // error once more at its end, as a script call does whatever the script did.
  EXPECT_EQ(Show(code->Run(&self, &other)), "10");
  ASSERT_EQ(host.Reports.size(), 2u);
  for (const std::string &report : host.Reports)
    EXPECT_NE(report.find(": Out of memory."), std::string::npos) << report;
  EXPECT_EQ(Eval("global.before").Real, 7);
  // The variable was never assigned, because the run of deep stopped at boom; reading it must
  // therefore fail.
  Eval("global.after");
  EXPECT_NE(Error(), "");
  EXPECT_EQ(Show(ArgumentSlots()[0]), "3");

  // An error that no run catches leaves through every call, each giving its slots back.
  host.Uncaught = true;
  // The script also writes to an argument itself, so slot 1 goes from 4 to 8 for the call and then
  // to 5. It must still come back as 4 when the exception unwinds.
  host.Deep = CCode::Compile("argument1 = 5; return boom()");
  code = CCode::Compile("return deep(deep(7, 8) + 1)");
  ArgumentSlots()[1] = RValue(4.0);
  EXPECT_THROW(code->Run(&self, &other), std::runtime_error);
  EXPECT_EQ(Show(ArgumentSlots()[0]), "3");
  EXPECT_EQ(Show(ArgumentSlots()[1]), "4");
  host.Uncaught = false;
  host.Deep = CCode::Compile("return argument0 * 2");
  // After the escaped exception, nested calls must work as before: deep(1) gives 2, deep(2) gives
  // 4, and deep(6) gives 12.
  EXPECT_EQ(Show(Run("return deep(deep(1) + deep(2))")), "12");
  EXPECT_EQ(Error(), "");
}

// The script records that it was called, which shows that the right side is evaluated, side
// effects included, before the left side is rejected.
TEST_F(Statements, LeftHandSideIsCheckedAfterTheRightSideRan) {
  AddScript(0, "f", "global.called = 1; return 2");
  Run("5 = f()");
  EXPECT_EQ(Error(), "Left-hand side of assignment is not a variable.");
  EXPECT_EQ(Show(Eval("global.called")), "1");
}

TEST_F(Statements, AssignmentWithoutAnInstanceCannotWrite) {
  // The code is compiled and run directly because the Run helper always passes both instances.
  CCode::Compile("other.x = 5")->Run(&self, nullptr);
  EXPECT_EQ(Error(), "Cannot assign a value to the variable.");
  CCode::Compile("x = 5")->Run(nullptr, nullptr);
  EXPECT_EQ(Error(), "Cannot assign a value to the variable.");
  CCode::Compile("argument0 = 5")->Run(nullptr, nullptr);
  EXPECT_EQ(Error(), "Cannot assign a value to the variable.");
  // A global built-in is read whatever the instance.
  ArgumentSlots()[1] = RValue(3.0);
  EXPECT_EQ(Show(CCode::Compile("argument1 + argument[1]")->EvaluateUnreported(nullptr, nullptr)),
            "6");
}

// Sets up a room with two balls, a and c, and one wall, b, so that a target can name every
// instance, some of them or just one. The room takes ownership of the instances, and the three
// pointers are valid only as long as it keeps them.
class WithStatements : public ScriptWorld {
 protected:
  void SetUp() override {
    // The base must run first, since it resets the world that the objects and the room are then
    // added to.
    ScriptWorld::SetUp();
    AddObject(0, "ball");
    AddObject(1, "wall");
    MakeRoom(2);
    a = AddInstance(100001, 0);
    b = AddInstance(100002, 1);
    c = AddInstance(100003, 0);
    double name = 1;
    for (CInstance *instance : {a, b, c}) {
      // n has to exist before the tests run, because n += 1 on an unknown variable is an error.
      instance->LocalVars.Set(InternVariableName("n"), 0, RValue(0.0));
      instance->LocalVars.Set(InternVariableName("name"), 0, RValue(name++));
    }
  }
  // Reads the variable list directly, so that checking an instance neither runs code nor disturbs
  // the error record.
  static double Get(CInstance *instance, const char *name) {
    RValue value;
    instance->LocalVars.Get(InternVariableName(name), 0, value);
    return value.Real;
  }
  std::vector<double> N() { return {Get(a, "n"), Get(b, "n"), Get(c, "n")}; }
  CInstance *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(WithStatements, VisitsTheInstancesNamedByTheTarget) {
  Run("with (all) n += 1");
  EXPECT_EQ(N(), (std::vector<double>{1, 1, 1}));
  Run("with (ball) n += 10");
  EXPECT_EQ(N(), (std::vector<double>{11, 1, 11}));
  Run("with (100002) do n += 100");
  EXPECT_EQ(N(), (std::vector<double>{11, 101, 11}));
  // A destroyed instance is still in the room but is passed over by all, by its id and by its
  // object, so b keeps 101 through the next three runs.
  b->Destroyed = true;
  Run("with (all) { n += 1000 }");
  Run("with (100002) n = -1");
  Run("with (wall) n = -1");
  EXPECT_EQ(N(), (std::vector<double>{1011, 101, 1011}));
  Run("with (100009) n = -1 x = 5");  // no such instance: the body is skipped
  EXPECT_EQ(Show(Eval("x")), "5");
  Run("with (-7) n = -1");  // below -6: an object that does not exist
  EXPECT_EQ(Error(), "");
  EXPECT_EQ(N(), (std::vector<double>{1011, 101, 1011}));
}

TEST_F(WithStatements, OtherIsTheRunnerInsideAndEverythingIsBackAfterwards) {
  self.LocalVars.Set(InternVariableName("name"), 0, RValue(std::string("runner")));
  other.LocalVars.Set(InternVariableName("name"), 0, RValue(std::string("outside")));
  // The semicolon ends the body of the with. The second assignment therefore runs once as self,
  // with the original other back in place.
  Run("with (ball) seen = other.name; after = other.name");
  EXPECT_EQ(Show(Eval("(100001).seen")), "'runner'");
  EXPECT_EQ(Show(Eval("(100003).seen")), "'runner'");
  EXPECT_EQ(Show(Eval("after")), "'outside'");
  // Each ball runs the inner with in turn and overwrites inner in the wall, first with 1 from a
  // and then with 3 from c.
  Run("with (ball) with (wall) inner = other.name");
  EXPECT_EQ(Get(b, "inner"), 3);  // the ball visited last runs the inner with
  Eval("inner");
  EXPECT_EQ(Error(), "Unknown variable or function: inner");
}

// The first instance visited reaches exit, so n grows in a alone, and the assignment to v after
// the loop is skipped too.
TEST_F(WithStatements, ExitInsideTheBodyEndsTheWholeCode) {
  Run("with (all) { n += 1; exit } v = 1");
  EXPECT_EQ(N(), (std::vector<double>{1, 0, 0}));
  Eval("v");
  EXPECT_EQ(Error(), "Unknown variable or function: v");
}

TEST_F(WithStatements, ObjectAndIdOwnersReadTheFirstAndWriteEveryInstance) {
  Run("ball.n = 5");
  EXPECT_EQ(N(), (std::vector<double>{5, 0, 5}));
  Run("(100002).n = 6; wall.m = 1");
  EXPECT_EQ(N(), (std::vector<double>{5, 6, 5}));
  // The value read is 5 from a, so 6 is written everywhere. The wall already held 6 and stays
  // there; it would be 7 if each instance added to its own value.
  Run("all.n += 1");  // reads the first instance, writes every one
  EXPECT_EQ(N(), (std::vector<double>{6, 6, 6}));
  c->Destroyed = true;
  Run("ball.n = 9; (100003).n = 9");
  EXPECT_EQ(Error(), "");
  EXPECT_EQ(N(), (std::vector<double>{9, 6, 6}));
  // Writing through an object without instances writes nothing and is no error.
  MakeRoom(2);
  Run("ball.n = 1; all.n = 1; (100001).n = 1");
  EXPECT_EQ(Error(), "");
  // Unlike the writes above, a read needs an instance to take the value from, so without one it is
  // an error.
  Eval("ball.n");
  EXPECT_EQ(Error(), "Unknown variable or function: n");
}

}  // namespace

namespace {

// Built-ins registered by the test itself, standing for the runtime's: an instance
// variable kept per instance id, and a read-only global.
std::map<int32_t, double> probeValues;

// Indexing the map creates a 0 for an id not seen before, so a variable never written reads as 0.
// The instance must not be null.
bool GetProbe(CScriptInstance *instance, int32_t, RValue &out) {
  out = RValue(probeValues[AsInstance(instance)->id]);
  return true;
}
bool SetProbe(CScriptInstance *instance, int32_t, const RValue &value) {
  probeValues[AsInstance(instance)->id] = value.Real;  // a string assigns its number part, 0
  return true;
}
// The instance is ignored, which lets this variable be read when code runs without one.
bool GetFixed(CScriptInstance *, int32_t, RValue &out) {
  out = RValue(42.0);
  return true;
}

class BuiltIns : public ScriptWorld {
 protected:
  void SetUp() override {
    RegisterBuiltIns();  // the language's own entries come first
    // The registry outlives a single test, so the static flag keeps the probes from being
    // registered again on a later SetUp.
    static bool registered = false;
    if (!registered) {
      RegisterInstanceVariable("probe_x", GetProbe, SetProbe, true);
      RegisterGlobalVariable("probe_fixed", GetFixed, nullptr, false);
      registered = true;
    }
    ScriptWorld::SetUp();
    // The map is shared by the whole process and is not part of the game world, so it must be
    // emptied separately.
    probeValues.clear();
    self.id = 100001;
    other.id = 100002;
  }
};

// Built-in names map to ids: argument is 0 and argument9 is 10, so the numbered ones are shifted
// by one. Lookup distinguishes upper and lower case, and an unknown name gives -1.
TEST_F(BuiltIns, ReadsAndWritesGoThroughTheRegistry) {
  EXPECT_GE(LookUpBuiltInVariable("probe_x"), FirstInstanceBuiltInId);
  EXPECT_EQ(LookUpBuiltInVariable("argument"), 0);
  EXPECT_EQ(LookUpBuiltInVariable("argument9"), 10);
  EXPECT_EQ(LookUpBuiltInVariable("Argument"), -1);

  Run("probe_x = 3; other.probe_x = 'text'; global.probe_x = 5");
  EXPECT_EQ(Error(), "");
  EXPECT_EQ(probeValues[100001], 3);
  EXPECT_EQ(probeValues[100002], 0);
  // The owner global bypasses the instance built-in of the same name, so its 5 is stored apart
  // from the 3 of self and the sum is 8.
  EXPECT_EQ(Show(Eval("global.probe_x + probe_x")), "8");  // the global list, not the built-in

  Run("probe_fixed = 1");
  // The variable was registered without a setter, so assigning to it is an error while reading it
  // still works.
  EXPECT_EQ(Error(), "Cannot assign a value to the variable.");
  EXPECT_EQ(Show(CCode::Compile("probe_fixed")->EvaluateUnreported(nullptr, nullptr)), "42");
  CCode::Compile("other.probe_x")->EvaluateUnreported(&self, nullptr);
  EXPECT_EQ(Error(), "Unknown variable or function: ");

  // The index 12 lands in argument0, as the next check shows: argument0 reads 'z' and argument3
  // reads 4, which join to 'z4'.
  Run("argument[12] = 'z'; argument[3] = 4");
  EXPECT_EQ(Show(Eval("argument0 + string(argument3)")), "'z4'");
}

}  // namespace
