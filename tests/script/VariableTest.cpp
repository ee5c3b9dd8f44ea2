#include <gtest/gtest.h>

#include <cmath>

#include "Support_Stream.h"
#include "platform/headless/Headless_Platform.h"
#include "script/Code_Variable.h"
#include "script/Variable_BuiltIn.h"

namespace {

TEST(Variables, ArraysGrowToTheElementWritten) {
  CVariableList list;
  list.Set(100000, 5, RValue(7.0));
  const CVariable *a = list.Find(100000);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Values.size(), 6u);
  EXPECT_EQ(a->Get(0).Real, 0);
  EXPECT_EQ(a->Get(5).Real, 7);
  EXPECT_EQ(a->Get(100).Real, 0);
  EXPECT_EQ(a->Values.size(), 6u);

  list.Set(100001, 32000, RValue(1.0));
  list.Set(100001, -1, RValue(1.0));
  ASSERT_NE(list.Find(100001), nullptr);  // created, but only element 0
  EXPECT_EQ(list.Find(100001)->Values.size(), 1u);
  list.Set(100001, 31999, RValue(1.0));
  EXPECT_EQ(list.Find(100001)->Values.size(), 32000u);

  RValue untouched(std::string("keep"));
  EXPECT_FALSE(list.Get(100002, 0, untouched));
  EXPECT_EQ(untouched.Str, "keep");
}

TEST(Variables, ListRecordRoundTrip) {
  CVariableList list;
  RValue text(std::string("a\0b\xff", 4));
  text.Owner = -3;
  text.VarId = 100007;
  text.Index = 12;
  list.Set(100003, 0, RValue(-0.0));
  list.Set(100003, 2, text);
  list.Set(17, 0, RValue(1e300));
  CStream out;
  list.Write(out);

  CStream in(out.Bytes());
  CVariableList read;
  read.Set(5, 0, RValue(1.0));  // replaced by the record
  read.Read(in);
  EXPECT_EQ(in.Remaining(), 0u);
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(read.At(0).NameId, 100003);
  EXPECT_EQ(read.At(1).NameId, 17);
  ASSERT_EQ(read.At(0).Values.size(), 3u);
  EXPECT_TRUE(std::signbit(read.At(0).Get(0).Real));
  const RValue &back = read.At(0).Values[2];
  EXPECT_EQ(back.Kind, ValueString);
  EXPECT_EQ(back.Str, text.Str);
  EXPECT_EQ(back.Owner, -3);
  EXPECT_EQ(back.VarId, 100007);
  EXPECT_EQ(back.Index, 12);
  EXPECT_EQ(read.At(1).Get(0).Real, 1e300);
  // The record is the documented layout: 400, count, then per variable id, count, elements.
  CStream bytes(out.Bytes());
  EXPECT_EQ(bytes.ReadInt(), 400);
  EXPECT_EQ(bytes.ReadInt(), 2);
  EXPECT_EQ(bytes.ReadInt(), 100003);
  EXPECT_EQ(bytes.ReadInt(), 3);
  EXPECT_EQ(bytes.ReadInt(), ValueReal);
}

// Many variables: each is found by its id (through the index beyond the first few), the
// list keeps the order of creation, and a saved list reads back with its index.
TEST(Variables, ManyVariablesKeepTheirValuesAndOrder) {
  constexpr int32_t Count = 100000;
  CVariableList list;
  // A permutation of the ids, so that neither order nor id gives the position away.
  for (int32_t i = 0; i < Count; ++i)
    list.Set(FirstUserVariableId + (i * 7919) % Count, 0, RValue(double(i)));
  ASSERT_EQ(list.Count(), Count);
  for (int32_t i = 0; i < Count; i += 997) {
    EXPECT_EQ(list.At(i).NameId, FirstUserVariableId + (i * 7919) % Count);
    RValue value;
    ASSERT_TRUE(list.Get(FirstUserVariableId + (i * 7919) % Count, 0, value));
    EXPECT_EQ(value.Real, i);
  }
  list.Set(FirstUserVariableId + 3, 2, RValue(std::string("late")));
  EXPECT_EQ(list.Count(), Count);  // an existing variable, not a new one
  EXPECT_EQ(list.Find(FirstUserVariableId + Count), nullptr);

  CStream out;
  list.Write(out);
  CStream in(out.Bytes());
  CVariableList read;
  read.Read(in);
  ASSERT_EQ(read.Count(), Count);
  EXPECT_EQ(read.Find(FirstUserVariableId + 3)->Get(2).Str, "late");
  read.Set(FirstUserVariableId + Count, 0, RValue(1.0));
  EXPECT_EQ(read.Count(), Count + 1);
  EXPECT_EQ(read.At(Count).NameId, FirstUserVariableId + Count);
  read.Clear();
  EXPECT_EQ(read.Find(FirstUserVariableId + 3), nullptr);
}

// A saved list may name an id twice; the first of them is the variable, before and after
// the list is long enough to be indexed.
TEST(Variables, AnIdReadTwiceFindsTheFirst) {
  for (int32_t others : {0, 20}) {
    CStream out;
    out.WriteInt(400);
    out.WriteInt(2 + others);
    for (int32_t id = 0; id < others; ++id) {
      out.WriteInt(200000 + id);
      out.WriteInt(0);
    }
    for (double real : {1.0, 2.0}) {
      out.WriteInt(100000);
      out.WriteInt(1);
      out.WriteInt(ValueReal);  // one element: kind, real, text, owner, id, index
      out.WriteReal(real);
      out.WriteString("");
      for (int i = 0; i < 3; ++i) out.WriteInt(0);
    }
    CStream in(out.Bytes());
    CVariableList list;
    list.Read(in);
    RValue value;
    ASSERT_TRUE(list.Get(100000, 0, value));
    EXPECT_EQ(value.Real, 1) << others;
  }
}

// A hint is only where to look first: one left by another list, by a list that has grown
// past its index, or by another name still finds the right variable, or none.
TEST(Variables, AHintNeverFindsAnotherVariable) {
  CVariableList small, large;
  for (int32_t i = 0; i < 3; ++i) small.Set(100000 + i, 0, RValue(double(i)));
  for (int32_t i = 0; i < 20; ++i) large.Set(100020 - i, 0, RValue(double(100 + i)));
  struct Case {
    CVariableList *List;
    int32_t Id, Hint;
    double Expected;  // -1: not found
  };
  const Case cases[] = {
      {&small, 100002, 2, 2},  {&small, 100002, 0, 2},     {&small, 100001, 99, 1},
      {&small, 100001, -5, 1}, {&small, 100010, 1, -1},    {&large, 100002, 2, 118},
      {&large, 100020, 19, 100}, {&large, 100000, 0, -1},
  };
  for (const Case &c : cases) {
    int32_t hint = c.Hint;
    CVariable *found = c.List->Find(c.Id, hint);
    if (c.Expected < 0) {
      EXPECT_EQ(found, nullptr) << c.Id;
      EXPECT_EQ(hint, c.Hint) << c.Id;
      continue;
    }
    ASSERT_NE(found, nullptr) << c.Id;
    EXPECT_EQ(found->NameId, c.Id);
    EXPECT_EQ(found->Values[0].Real, c.Expected);
    EXPECT_EQ(c.List->Find(c.Id, hint), found) << "the hint left behind leads to it";
  }
}

TEST(Variables, AVariableWithoutElementsReadsZero) {
  CStream out;
  out.WriteInt(400);
  out.WriteInt(1);
  out.WriteInt(100000);
  out.WriteInt(0);
  CStream in(out.Bytes());
  CVariableList list;
  list.Read(in);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_TRUE(list.At(0).Values.empty());
  RValue value(std::string("x"));
  EXPECT_TRUE(list.Get(100000, 0, value));
  EXPECT_TRUE(value.IsReal());
  EXPECT_EQ(value.Real, 0);
}

TEST(Variables, WrongVersionShowsItsMessageAndLeavesTheListEmpty) {
  HeadlessPlatform platform;
  CStream out;
  out.WriteInt(401);
  out.WriteInt(1);
  CStream in(out.Bytes());
  CVariableList list;
  list.Set(100000, 0, RValue(1.0));
  list.Read(in);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(in.Remaining(), 4u);
  EXPECT_EQ(platform.Dialogs.Log,
            std::vector<std::string>{"message: Internal error in variable version."});
}

TEST(Variables, ATruncatedRecordIsAStreamError) {
  CStream out;
  out.WriteInt(400);
  out.WriteInt(1);
  out.WriteInt(100000);
  out.WriteInt(2000000000);  // far more elements than there are bytes
  CStream in(out.Bytes());
  CVariableList list;
  EXPECT_THROW(list.Read(in), StreamError);
}

TEST(BuiltInVariables, ConversionsOfTheSetters) {
  EXPECT_EQ(BuiltInInteger(RValue(2.5)), 2);
  EXPECT_EQ(BuiltInInteger(RValue(3.5)), 4);
  EXPECT_EQ(BuiltInInteger(RValue(std::string("7"))), 0);
  EXPECT_FALSE(BuiltInFlag(RValue(0.5)));
  EXPECT_TRUE(BuiltInFlag(RValue(0.51)));
}

}  // namespace
