// The window's zoom for a screen, and the factor a full screen that fits the game shows it by.

#include <gtest/gtest.h>

#include "graphics/Graphics_Zoom.h"

namespace {

const QSize TitleBar(16, 48);

TEST(WindowZoom, LargestThatFitsNinetyPercentOfTheScreenWithItsFrame) {
  struct Case {
    const char *Name;
    QSize Game, Available, Frame;
    int32_t Default, Largest;
  };
  const Case cases[] = {
      // ×4 would be wider than the screen.
      {"laptop", {640, 480}, {2560, 1600}, TitleBar, 3, 3},
      {"small laptop", {640, 480}, {1280, 800}, TitleBar, 1, 1},
      // ×2 with its title bar lies within the screen and covers less than 90 % of it.
      {"full HD with a panel", {640, 480}, {1920, 1053}, TitleBar, 2, 2},
      // ×2 would fit, but would cover more than 90 % of the screen.
      {"nearly filling", {500, 380}, {1024, 800}, {0, 0}, 1, 2},
      // A small game is not blown up beyond ×4 on an ordinary screen...
      {"small game", {320, 240}, {2560, 1600}, TitleBar, 4, 6},
      // ... but takes the same share of a larger one.
      {"4K", {320, 240}, {3840, 2160}, TitleBar, 5, 8},
      {"larger than the screen", {3000, 2000}, {2560, 1600}, TitleBar, 1, 1},
      {"no screen", {640, 480}, {}, {}, 1, 1},
      {"empty game", {0, 480}, {2560, 1600}, TitleBar, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ScreenRoom room{c.Available, c.Frame};
    EXPECT_EQ(DefaultWindowZoom(c.Game, room), c.Default);
    EXPECT_EQ(LargestWindowZoom(c.Game, room), c.Largest);
  }
}

TEST(FullScreenFit, WholeOrLargestFactorKeepingTheAspectRatio) {
  struct Case {
    QSize Game, Client;
    FullScreenFit Fit;
    double Zoom;
  };
  const Case cases[] = {
      {{640, 480}, {1920, 1080}, FullScreenFit::Off, 1},
      {{640, 480}, {1920, 1080}, FullScreenFit::Integer, 2},
      {{640, 480}, {1920, 1080}, FullScreenFit::StretchAspect, 2.25},
      {{320, 240}, {1920, 1200}, FullScreenFit::Integer, 5},
      // Larger than the screen: shrunk to fit, by no whole factor.
      {{2000, 1000}, {1000, 800}, FullScreenFit::Integer, 0.5},
      {{0, 0}, {1000, 800}, FullScreenFit::Integer, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FullScreenFitZoom(c.Game, c.Client, c.Fit), c.Zoom)
        << c.Game.width() << "x" << c.Game.height() << " in " << c.Client.width();
}

// The pixel under the pointer, including the edges of enlarged pixels and the black
// around the picture.
TEST(ClientToPicture, GivesThePixelWhoseEnlargedSquareHoldsThePoint) {
  struct Case {
    int32_t Client, Origin;
    double Zoom;
    int32_t Picture;
  };
  const Case cases[] = {{7, 0, 1, 7},    {5, 0, 3, 1},     {6, 0, 3, 2},
                        {2, 0, 3, 0},    {11, 12, 25, -1}, {36, 12, 25, 0},
                        {37, 12, 25, 1}, {1, 0, 2.5, 0},   {2, 0, 2.5, 1}};
  for (const Case &c : cases)
    EXPECT_EQ(ClientToPicture(c.Client, c.Origin, c.Zoom), c.Picture)
        << c.Client << " from " << c.Origin << " by " << c.Zoom;
}

}  // namespace
