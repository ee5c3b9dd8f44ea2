// Transitions on a screen of 8 by 4 pixels showing the old picture "AAAADDDD"; the new
// frame is "BBBBCCCC". Each case lists the screen's first row after every step.

#include <gtest/gtest.h>

#include "Pixels.h"
#include "graphics/Graphics_Transition.h"
#include "platform/headless/Headless_Platform.h"

namespace {

struct TransitionCase {
  int32_t Kind;
  int32_t Steps;
  std::vector<Rows> Expected;  // the whole screen after each step
};

Rows Same(const std::string &row) {
  return Rows(4, row);
}

TEST(Transition, EachKindDrawsItsSteps) {
  const TransitionCase cases[] = {
      {1, 2, {Same("BBBBDDDD"), Same("BBBBCCCC")}},
      {2, 2, {Same("AAAACCCC"), Same("BBBBCCCC")}},
      {3, 2, {{"BBBBCCCC", "BBBBCCCC", "AAAADDDD", "AAAADDDD"}, Same("BBBBCCCC")}},
      {4, 2, {{"AAAADDDD", "AAAADDDD", "BBBBCCCC", "BBBBCCCC"}, Same("BBBBCCCC")}},
      {5, 2, {{"AAAADDDD", "AABBCCDD", "AABBCCDD", "AAAADDDD"}, Same("BBBBCCCC")}},
      {6, 2, {Same("CCCCDDDD"), Same("BBBBCCCC")}},
      {7, 2, {Same("AAAABBBB"), Same("BBBBCCCC")}},
      {8, 2, {{"BBBBCCCC", "BBBBCCCC", "AAAADDDD", "AAAADDDD"}, Same("BBBBCCCC")}},
      {9, 2, {{"AAAADDDD", "AAAADDDD", "BBBBCCCC", "BBBBCCCC"}, Same("BBBBCCCC")}},
      // Pushes move the old picture away as the new one comes in.
      {10, 2, {Same("CCCCAAAA"), Same("BBBBCCCC")}},
      {11, 2, {Same("DDDDBBBB"), Same("BBBBCCCC")}},
      {12, 2, {{"BBBBCCCC", "BBBBCCCC", "AAAADDDD", "AAAADDDD"}, Same("BBBBCCCC")}},
      {13, 2, {{"AAAADDDD", "AAAADDDD", "BBBBCCCC", "BBBBCCCC"}, Same("BBBBCCCC")}},
      {1, 3, {Same("BBBADDDD"), Same("BBBBCDDD"), Same("BBBBCCCC")}},
      {0, 2, {}},
      {14, 2, {}},
      {1, 0, {}},
  };
  for (const TransitionCase &c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.Kind) + ", steps " + std::to_string(c.Steps));
    auto screen = LetterSurface(Same("AAAADDDD"));
    auto frame = LetterSurface(Same("BBBBCCCC"));
    std::vector<Rows> shown;
    bool drew = RunTransition(*screen, *frame, 0, 0, 1, c.Kind, 0, c.Steps, [&](int32_t step) {
      EXPECT_EQ(step, int32_t(shown.size()) + 1);
      shown.push_back(Letters(*screen));
    });
    EXPECT_EQ(drew, !c.Expected.empty());
    EXPECT_EQ(shown, c.Expected);
  }
}

// The screen is larger than the game's area, which starts at (2, 1) at twice the size;
// nothing lands outside that area.
TEST(Transition, ZoomAndOriginPlaceTheFrameInsideTheGamesArea) {
  auto screen = LetterSurface(Same("AAAAAAAAAAAAAAAAAAAA"));
  screen->SetClipRect({2, 1, 18, 3});
  auto frame = LetterSurface({"BBBBCCCC"});
  std::vector<Rows> shown;
  RunTransition(*screen, *frame, 2, 1, 2, 6, 0, 2,
                [&](int32_t) { shown.push_back(Letters(*screen)); });
  EXPECT_EQ(shown, (std::vector<Rows>{{"AAAAAAAAAAAAAAAAAAAA", "AACCCCCCCCAAAAAAAAAA",
                                       "AACCCCCCCCAAAAAAAAAA", "AAAAAAAAAAAAAAAAAAAA"},
                                      {"AAAAAAAAAAAAAAAAAAAA", "AABBBBBBBBCCCCCCCCAA",
                                       "AABBBBBBBBCCCCCCCCAA", "AAAAAAAAAAAAAAAAAAAA"}}));
}

TEST(Transition, PausesOnThePlatformClock) {
  HeadlessPlatform platform;
  const std::pair<int32_t, int64_t> cases[] = {{1000, 999}, {0, 0}, {-50, 0}, {2, 0}};
  for (const auto &[time, slept] : cases) {
    SCOPED_TRACE(time);
    auto screen = LetterSurface(Same("AAAADDDD"));
    auto frame = LetterSurface(Same("BBBBCCCC"));
    int64_t before = platform.Clock.TickCount();
    RunTransition(*screen, *frame, 0, 0, 1, 1, time, 3, [](int32_t) {});
    EXPECT_EQ(platform.Clock.TickCount() - before, slept);
  }
}

}  // namespace
