// Texts of values are shared by their copies until one is written.
#include <gtest/gtest.h>

#include <string>

#include "script/Code_Value.h"

namespace {

TEST(Text, CopiesShareUntilOneIsWritten) {
  RValue a(std::string(1000, 'x'));
  RValue b = a;
  EXPECT_TRUE(b.Str.SharedWith(a.Str));

  b.Str.Edit() += "y";
  EXPECT_FALSE(b.Str.SharedWith(a.Str));
  EXPECT_EQ(a.Str.size(), 1000u);
  EXPECT_EQ(b.Str.size(), 1001u);

  // Emptying or replacing a shared text leaves the other copy whole.
  RValue c = a;
  c.Str.clear();
  c.SetReal(1);
  RValue d = a;
  d.SetString("z");
  EXPECT_EQ(a.Str, std::string(1000, 'x'));
  EXPECT_TRUE(c.Str.empty());
  EXPECT_EQ(d.Str, "z");

  // A value joined onto itself.
  RValue e("ab");
  e.Str.Edit() += e.Str.str();
  EXPECT_EQ(e.Str, "abab");
}

}  // namespace
