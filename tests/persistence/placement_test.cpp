/*
 * Tests the text form of the main window placement and the arithmetic that puts windows on screen.
 * One group parses and formats the seven-field record, and others clamp a window onto the desktop,
 * centre it on the primary screen and place a dialog over the main form. RestoreMainForm joins
 * these steps: it clamps a record that parses to the desktop and centres anything else on the
 * primary screen.
 */
#include "persistence/placement.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(persistence_placement, MainFormTextRoundTrips) {
  const MainFormPlacement p{0, 1, -1280, 40, -780, 440};
  // The record is a fixed leading 200 followed by the six fields in order, all as plain decimal
  // integers.
  EXPECT_EQ(FormatMainForm(p), "200,0,1,-1280,40,-780,440");
  EXPECT_EQ(ParseMainForm(FormatMainForm(p)), p);
  EXPECT_EQ(ParseMainForm("200,2,3,2147483647,-2147483648,0,0"),
            (MainFormPlacement{2, 3, 2147483647, INT32_MIN, 0, 0}));
}

TEST(persistence_placement, UnusableMainFormTextsAreMissing) {
  // Each of these fails to parse. The causes are a wrong field count, a first field other than
  // exactly 200, a sign, a space or a leading zero, an empty or non-integer field, a value beyond
  // int32, and a trailing newline.
  for (const char* text :
       {"", "200", "200,0,1,10,20,510", "200,0,1,10,20,510,386,7", "201,0,1,10,20,510,386",
        "0200,0,1,10,20,510,386", "+200,0,1,10,20,510,386", " 200,0,1,10,20,510,386",
        "200,0,1,ten,20,510,386", "200,0,1,10,20,510,", "200,0,1,,20,510,386",
        "200,0,1,10.5,20,510,386", "200,0,1,10 ,20,510,386", "200,0,1,2147483648,20,510,386",
        "200,0,1,10,20,510,386\n"}) {
    EXPECT_FALSE(ParseMainForm(text).has_value()) << '"' << text << '"';
  }
}

// Restoring a 500 x 400 window.
TEST(persistence_placement, RestoreKeepsTheWindowOnTheDesktop) {
  struct Case {
    const char* name;
    const char* stored;
    ScreenRect desktop;
    WindowPos expected;
  };
  const ScreenRect single{0, 0, 1920, 1080};
  const ScreenRect leftOfPrimary{-1280, 0, 3200, 1080};  // a monitor left of the primary one
  const ScreenRect offset{100, 50, 1024, 768};           // desktop not starting at 0,0
  // Worked case "beyond right": 1700 + 500 would end past 1920, so left becomes 1920 - 500 = 1420.
  // In the offset desktop the right edge is 100 + 1024 = 1124, giving 1124 - 500 = 624, and the
  // bottom is 50 + 768 - 400 = 418. The extreme cases clamp without overflowing.
  const Case cases[] = {
      {"inside", "200,0,1,300,200,800,600", single, {300, 200}},
      {"beyond right", "200,0,1,1700,200,2200,600", single, {1420, 200}},
      {"beyond bottom", "200,0,1,300,900,800,1300", single, {300, 680}},
      {"above and left", "200,0,1,-50,-30,450,370", single, {0, 0}},
      {"on the left monitor", "200,0,1,-1000,100,-500,500", leftOfPrimary, {-1000, 100}},
      {"left of the left monitor", "200,0,1,-1500,100,-1000,500", leftOfPrimary, {-1280, 100}},
      {"right edge of offset desktop", "200,0,1,700,100,1200,500", offset, {624, 100}},
      {"bottom edge of offset desktop", "200,0,1,200,600,700,1000", offset, {200, 418}},
      {"before offset desktop", "200,0,1,0,0,500,400", offset, {100, 50}},
      {"huge", "200,0,1,2147483647,2147483647,0,0", single, {1420, 680}},
      {"hugely negative", "200,0,1,-2147483648,-2147483648,0,0", single, {0, 0}},
      {"right and bottom ignored", "200,9,9,300,200,0,0", single, {300, 200}},
      {"garbage: centred", "200,0,1,x,200,800,600", single, {710, 340}},
      {"empty: centred", "", single, {710, 340}},
  };
  for (const Case& c : cases) {
    // Only the left and top of the record matter. The other fields are ignored, and the size
    // always comes from the caller as 500 x 400.
    EXPECT_EQ(RestoreMainForm(c.stored, 500, 400, c.desktop, single), c.expected) << c.name;
  }
}

TEST(persistence_placement, WindowLargerThanDesktopShowsItsTopLeft) {
  // A window wider or taller than the desktop is pinned to the desktop's left and top, so its top
  // left corner stays visible.
  EXPECT_EQ(KeepOnDesktop(50, 50, 2000, 1200, {0, 0, 1920, 1080}), (WindowPos{0, 0}));
  EXPECT_EQ(KeepOnDesktop(50, 50, 2000, 1200, {-100, -10, 1920, 1080}), (WindowPos{-100, -10}));
}

TEST(persistence_placement, CentresOnThePrimaryScreensOwnRectangle) {
  EXPECT_EQ(CentreOnScreen(500, 400, {0, 0, 1920, 1080}), (WindowPos{710, 340}));
  // Centring adds the screen's own origin: 1920 + (1280 - 500) / 2 = 2310 and (1024 - 400) / 2 =
  // 312.
  EXPECT_EQ(CentreOnScreen(500, 400, {1920, 0, 1280, 1024}), (WindowPos{2310, 312}));
  // Halves round toward zero, also when the window is larger than the screen.
  EXPECT_EQ(CentreOnScreen(501, 401, {0, 0, 800, 600}), (WindowPos{149, 99}));
  // (800 - 901) / 2 = -50.5 becomes -50, which is truncation toward zero, not flooring.
  EXPECT_EQ(CentreOnScreen(901, 701, {0, 0, 800, 600}), (WindowPos{-50, -50}));
}

TEST(persistence_placement, PlaceOverMainForm) {
  // Main window 510 x 395 outer at (100, 80), client height 366; dialog 370 x 358 outer.
  EXPECT_EQ(PlaceOverMainForm({100, 80, 510, 395}, 366, 370, 358), (WindowPos{170, 113}));
  // Odd differences round toward zero, negative ones too.
  EXPECT_EQ(PlaceOverMainForm({0, 0, 100, 100}, 81, 301, 0), (WindowPos{-100, 60}));
  // Horizontally, -1000 + (511 - 370) / 2 = -1000 + 70 = -930. In the case above, (100 - 301) / 2
  // = -100.5 truncates to -100.
  EXPECT_EQ(PlaceOverMainForm({-1000, -20, 511, 395}, 366, 370, 359), (WindowPos{-930, 13}));
  // No wrap-around at the 32-bit limits.
  EXPECT_EQ(PlaceOverMainForm({2147483000, 2147483000, 2000, 2000}, 10, 0, 0),
            (WindowPos{INT32_MAX, INT32_MAX}));
}

}  // namespace
}  // namespace morvane
