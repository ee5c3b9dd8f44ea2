/*
 * Checks the scaling of raw stick axes and the range of stick numbers, with no stick needed.
 */
#include <gtest/gtest.h>

#include "platform/qt/Sdl_Joystick.h"

namespace {

// Negative values gain 32768, so -1 and 0 both give 32767. The upper half is stretched by one:
// 32766 gives 65533, but 32767 gives 65535.
TEST(SdlJoystick, AxesSpanTheGameScaleWithRestAtItsCentre) {
  struct Case {
    int16_t Raw;
    int Game;
  } cases[] = {
      {-32768, 0}, {-32767, 1},    {-16384, 16384}, {-1, 32767},    {0, 32767},
      {1, 32768},  {16384, 49151}, {32766, 65533},  {32767, 65535},
  };
  for (const Case &c : cases) EXPECT_EQ(JoystickAxisValue(c.Raw), c.Game) << c.Raw;
}

TEST(SdlJoystick, OnlySticksOneAndTwoExist) {
  SdlJoystick sticks;
  JoystickState state;
  // A marker value, to show that a failed Read leaves the state untouched.
  state.X = 1;
  EXPECT_FALSE(sticks.Read(0, state));
  EXPECT_FALSE(sticks.Read(3, state));
  EXPECT_EQ(state.X, 1);
}

}  // namespace
