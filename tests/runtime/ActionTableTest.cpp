// The action library's registrations: which numbers are questions and which apply to
// instances chosen by the applies-to setting.

#include <set>

#include "RuntimeWorld.h"

namespace {

TEST(ActionTable, EveryActionHasItsQuestionAndAppliesToFlags) {
  RegisterBuiltIns();
  const std::set<int> questions = {25, 26, 27, 28, 29, 30, 31, 55, 56, 59, 63, 64};
  const std::set<int> appliesTo = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                   12, 13, 14, 15, 16, 25, 27, 28, 30, 34, 35,
                                   36, 37, 40, 43, 44, 45, 46, 49, 50, 51, 64};
  for (int number = 0; number < ActionTableSize; ++number) {
    SCOPED_TRACE("action " + std::to_string(number));
    bool known = number >= 1 && number <= 66;
    EXPECT_EQ(ActionIsQuestion(number), known && questions.count(number) > 0);
    EXPECT_EQ(ActionUsesAppliesTo(number), known && appliesTo.count(number) > 0);
  }
}

}  // namespace
