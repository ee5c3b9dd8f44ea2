#include "RuntimeWorld.h"
#include "runtime/Event_Action.h"

namespace {

// Test actions: 150 writes its first argument text to the log (with the self's id when
// it applies to others), 151 is a question that answers whether its first argument is
// "yes" and logs that it was asked.
std::string actionLog;

bool LogAction(CInstance *self, CInstance *, const CAction &action) {
  actionLog += action.ArgumentText(0);
  if (action.AppliesTo != -1) actionLog += std::to_string(self->id % 100);
  return true;
}
bool AskAction(CInstance *self, CInstance *, const CAction &action) {
  actionLog += "?";
  if (action.AppliesTo >= 0) actionLog += std::to_string(self->id % 100);
  return action.ArgumentText(0) == "yes";
}

class Events : public RuntimeWorld {
 protected:
  void SetUp() override {
    RuntimeWorld::SetUp();
    RegisterAction(150, false, true, LogAction);
    RegisterAction(151, true, true, AskAction);
    actionLog.clear();
    AddObject(0, "obj_main");
    AddObject(1, "obj_target");
    MakeRoom();
  }
  void TearDown() override {
    RegisterActionLibrary();
    RuntimeWorld::TearDown();
  }

  // Builds the create event of object 0 from a compact list: "a" logs a, "?y" asks and
  // answers yes, "?n" no, "else", "{", "}", "exit", "repeat N".
  std::string Perform(const std::vector<std::string> &list) {
    game.Objects.Get(0)->GetEvent(ev_create, 0)->Clear();
    for (const std::string &item : list) {
      if (item == "else")
        AddAction(0, ev_create, 0, 31);
      else if (item == "{")
        AddAction(0, ev_create, 0, 32);
      else if (item == "}")
        AddAction(0, ev_create, 0, 33);
      else if (item == "exit")
        AddAction(0, ev_create, 0, 24);
      else if (item.rfind("repeat ", 0) == 0)
        AddAction(0, ev_create, 0, 59, {item.substr(7)});
      else if (item[0] == '?')
        AddAction(0, ev_create, 0, 151, {item == "?y" ? "yes" : "no"});
      else
        AddAction(0, ev_create, 0, 150, {item});
    }
    actionLog.clear();
    CInstance *self = Add(0, 0, 0);
    PerformEvent(self, self, ev_create, 0);
    return actionLog;
  }
};

TEST_F(Events, TheActionListIsInterpretedWithQuestionsBlocksRepeatsAndExit) {
  struct Case {
    std::vector<std::string> List;
    std::string Log;
  };
  const Case cases[] = {
      {{"a", "b"}, "ab"},
      {{"?y", "a", "b"}, "?ab"},
      {{"?n", "a", "b"}, "?b"},
      {{"?n", "{", "a", "b", "}", "c"}, "?c"},
      {{"?y", "a", "else", "b", "c"}, "?ac"},
      {{"?n", "a", "else", "b", "c"}, "?bc"},
      // A question passed over takes only its statement along: an else after that belongs
      // to the outer question. Inside a skipped block the else is passed over as well.
      {{"?n", "?y", "a", "else", "b", "c"}, "?bc"},
      {{"?n", "{", "?y", "a", "else", "b", "}", "else", "c"}, "?c"},
      // An else after a plain action runs its statement; a stray end of block does nothing.
      {{"a", "else", "b"}, "ab"},
      {{"else", "a", "}", "b"}, "ab"},
      {{"repeat 3", "a", "b"}, "aaab"},
      {{"repeat 2.5", "a"}, "aa"},
      {{"repeat 3.5", "a"}, "aaaa"},
      {{"repeat 0", "a", "b"}, "b"},
      {{"repeat -2", "{", "a", "b", "}", "c"}, "c"},
      {{"repeat 2", "{", "a", "?y", "exit", "b", "}", "c"}, "a?"},
      {{"a", "exit", "b"}, "a"},
      {{"?n", "exit", "a"}, "?a"},
      {{"?n", "a", "else", "{", "b", "exit", "}", "c"}, "?b"},
      // A block without its end runs to the end of the list.
      {{"{", "a", "b"}, "ab"},
  };
  for (const Case &c : cases) {
    std::string list;
    for (const std::string &item : c.List) list += item + " ";
    EXPECT_EQ(Perform(c.List), c.Log) << list;
  }
}

TEST_F(Events, AppliesToChoosesTheInstancesAndQuestionsNeedAllOfThem) {
  AddAction(0, ev_step, 0, 150, {"self"});
  AddAction(0, ev_step, 0, 150, {"other"}, -2);
  AddAction(0, ev_step, 0, 150, {"each"}, 1);
  AddAction(0, ev_step, 0, 150, {"none"}, 7);
  CInstance *self = Add(0, 0, 0);   // id 100001
  CInstance *other = Add(0, 0, 0);  // 100002
  Add(1, 0, 0);                     // 100003
  Add(1, 0, 0)->Destroyed = true;   // 100004
  Add(1, 0, 0);                     // 100005
  PerformEvent(self, other, ev_step, 0);
  EXPECT_EQ(actionLog, "selfother2each3each5");

  // Asked of each target in turn: false at the first that answers no.
  actionLog.clear();
  AddAction(0, ev_alarm, 0, 151, {"no"}, 1);
  AddAction(0, ev_alarm, 0, 150, {"x"});
  AddAction(0, ev_alarm, 0, 151, {"no"}, 0);  // obj_main has two instances
  AddAction(0, ev_alarm, 0, 150, {"y"});
  AddAction(0, ev_alarm, 0, 151, {"no"}, 3);  // no such object: true without asking
  AddAction(0, ev_alarm, 0, 150, {"z"});
  PerformEvent(self, self, ev_alarm, 0);
  EXPECT_EQ(actionLog, "?3?1z");
}

TEST_F(Events, UserEventsBeyondTheIntegersAreNoEvents) {
  AddCode(0, ev_other, 17, "global.user += 1");
  AddCode(0, ev_step, 0,
          "global.user = 0; event_user(7); event_user(2147483647); event_user(-2147483648)");
  CInstance *self = Add(0, 0, 0);
  PerformEvent(self, self, ev_step, 0);
  EXPECT_EQ(Global("user"), 1);
  EXPECT_FALSE(LastError().Flag) << LastError().Message;
}

TEST_F(Events, TheRecordNamesTheFoundEventAndIsRestoredAfterNestedOnes) {
  // Object 2 (parent 3) has a collision event for object 4; object 5's parent is 4.
  AddObject(3, "obj_base");
  AddObject(2, "obj_child").ParentIndex = 3;
  AddObject(4, "obj_target_base");
  AddObject(5, "obj_target_child").ParentIndex = 4;
  MakeRoom();
  AddCode(3, ev_collision, 4,
          "global.seen = string(event_object) + '/' + string(event_type) + '/' + "
          "string(event_number) + '/' + string(event_action)");
  CInstance *hunter = Add(2, 0, 0);
  CInstance *prey = Add(5, 0, 0);
  RunningEvent() = {7, 8, 9, 10};
  PerformEvent(hunter, prey, ev_collision, 5);
  RValue seen;
  GlobalVariables().Get(InternVariableName("seen"), 0, seen);
  EXPECT_EQ(seen.Str, "3/4/4/0");
  const RunningEventRecord &after = RunningEvent();
  EXPECT_EQ((std::vector<int>{after.Object, after.Kind, after.Number, after.ActionIndex}),
            (std::vector<int>{7, 8, 9, 0}));
}

TEST_F(Events, InheritedEventsClimbToTheParentOnlyWhenThereIsOne) {
  AddObject(2, "obj_grand");
  AddObject(3, "obj_parent").ParentIndex = 2;
  AddObject(4, "obj_child").ParentIndex = 3;
  MakeRoom();
  AddAction(2, ev_step, 0, 150, {"grand"});
  AddAction(3, ev_step, 0, 150, {"parent"});
  AddAction(3, ev_step, 0, 65);
  AddAction(4, ev_step, 0, 150, {"child"});
  AddAction(4, ev_step, 0, 65);
  AddAction(2, ev_alarm, 0, 65);
  CInstance *child = Add(4, 0, 0);
  PerformEvent(child, child, ev_step, 0);
  EXPECT_EQ(actionLog, "childparentgrand");
  actionLog.clear();
  PerformEvent(child, child, ev_alarm, 0);  // found in obj_grand, which has no parent
  EXPECT_EQ(actionLog, "");
}

TEST_F(Events, ForAllSkipsMarkedInstancesAndThoseAddedMeanwhile) {
  AddAction(0, ev_other, 11, 150, {"u"});
  Add(0, 0, 0);
  Add(0, 0, 0)->Destroyed = true;
  Add(0, 0, 0);
  SetEventObserver([this](const CInstance &instance, int, int) {
    if (instance.id == 100001) Add(0, 0, 0);  // added during the walk
  });
  PerformEventForAll(ev_other, 11);
  EXPECT_EQ(actionLog, "uu");
  EXPECT_EQ(room->InstanceCount(), 4);
}

TEST_F(Events, CodeAndScriptActionsRunWithSelfAndArguments) {
  auto script = std::make_unique<CScript>();
  script->Source = "global.got = argument0 + argument1 + argument2 + argument3";
  game.Scripts.Set(0, "scr", std::move(script));
  CompileScript(*game.Scripts.Get(0));
  AddAction(0, ev_step, 0, 35, {"global.total", "5"});
  CAction &relative = AddAction(0, ev_step, 0, 35, {"global.total", "2"});
  relative.Relative = true;
  CompileAction(relative);
  AddAction(0, ev_step, 0, 43, {"0", "1", "10", "100"});
  AddAction(0, ev_step, 0, 43, {"7"});  // no such script: nothing happens
  AddCode(0, ev_step, 0, "global.after = argument3");
  ArgumentSlots()[3] = RValue(1000.0);
  CInstance *self = Add(0, 0, 0);
  PerformEvent(self, self, ev_step, 0);
  EXPECT_EQ(Global("total"), 7);
  EXPECT_EQ(Global("got"), 1111);
  EXPECT_EQ(Global("after"), 1000);
}

}  // namespace

// The reference pages and `vnt check` read the action table for what each action is and
// which of its arguments it reads: every action of the library is described, no other
// number is, and no description claims the eighth argument, a question's NOT flag.
TEST(ActionLibrary, EveryActionAndOnlyTheLibrarysIsDescribed) {
  RegisterActionLibrary();
  for (int number = 0; number < ActionTableSize; ++number) {
    bool library = number >= 1 && number <= 66;
    EXPECT_EQ(!ActionName(number).empty(), library) << number;
    EXPECT_LT(ActionArgumentList(number).size(), size_t(MaxActionArguments)) << number;
    for (const ArgumentInfo &argument : ActionArgumentList(number))
      EXPECT_TRUE(!argument.Name.empty() && !argument.Kind.empty()) << number;
  }
}
