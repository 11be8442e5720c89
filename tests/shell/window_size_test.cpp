// The main window's size: resizing, the notices at the board's scale, full screen, and the
// size and show state kept in the "MainForm" value.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "shell/splasher.h"
#include "shell/window_state.h"
#include "shell_fixture.h"

namespace morvane::test {
namespace {

struct WindowSize : ShellTest {
  // Shows the main window with the splash gone at once and no language choice.
  TMainForm& Shown() {
    Preset("tongue", "0");
    TProgram& program = Start();
    program.Splash()->Timer1()->setInterval(1);
    Main().ShowFirst();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !QApplication::activeModalWidget() && !Main().FirstActivation(); }));
    return Main();
  }
};

TEST_F(WindowSize, StartsAtTheDesignSizeAndMayGrow) {
  TMainForm& main = Shown();
  EXPECT_EQ(main.size(), QSize(500, 366));
  EXPECT_EQ(main.minimumSize(), QSize(500, 366));
  EXPECT_GT(main.maximumWidth(), 5000);
  EXPECT_TRUE(main.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(main.box()->geometry(), QRect(0, 33, 500, 333));
  EXPECT_EQ(main.PauseText()->geometry(), QRect(100, 160, 181, 69));
  EXPECT_EQ(main.PauseText()->font().pixelSize(), 19);
  EXPECT_EQ(main.Nextlevellabel()->geometry(), QRect(72, 180, 237, 33));
  EXPECT_EQ(main.Nextlevellabel()->font().pixelSize(), 27);
  EXPECT_EQ(main.TongueBtn()->geometry(), QRect(380, 4, 25, 25));
}

TEST_F(WindowSize, TheNoticesKeepTheirPlaceOnTheBoardAtTwiceTheSize) {
  TMainForm& main = Shown();
  main.resize(1000, 699);
  EXPECT_EQ(main.box()->geometry(), QRect(0, 33, 1000, 666));
  EXPECT_EQ(main.PauseText()->geometry(), QRect(200, 33 + 254, 362, 138));
  EXPECT_EQ(main.PauseText()->font().pixelSize(), 38);
  EXPECT_EQ(main.Nextlevellabel()->geometry(), QRect(144, 33 + 294, 474, 66));
  EXPECT_EQ(main.Nextlevellabel()->font().pixelSize(), 54);
  // The toolbar keeps its height; its right-hand group stays at the right edge.
  EXPECT_EQ(main.Panel1()->geometry(), QRect(0, 0, 1000, 33));
  EXPECT_EQ(main.PelmoraBtn()->geometry(), QRect(964, 4, 29, 25));

  // Wider than twice: the board stays twice its size, centred, the notices with it.
  main.resize(1200, 699);
  EXPECT_EQ(main.PauseText()->geometry(), QRect(300, 33 + 254, 362, 138));
}

TEST_F(WindowSize, F11TogglesFullScreenAndEscapeLeavesIt) {
  TMainForm& main = Shown();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  QTest::keyClick(&main, Qt::Key_F11);
  EXPECT_TRUE(QTest::qWaitFor([&] { return main.isFullScreen(); }));
  QTest::keyClick(&main, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isFullScreen(); }));
  // Maximised underneath stays maximised.
  main.showMaximized();
  QTest::keyClick(&main, Qt::Key_F11);
  EXPECT_TRUE(QTest::qWaitFor([&] { return main.isFullScreen(); }));
  QTest::keyClick(&main, Qt::Key_F11);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isFullScreen(); }));
  EXPECT_TRUE(main.isMaximized());
}

TEST_F(WindowSize, SizeAndShowStateAreStoredWithTheNormalRectangle) {
  Preset("MainForm", "200,0,1,40,30,540,396");
  TMainForm& main = Shown();
  // The value holds the outer rectangle, frame included.
  main.resize(QSize(800, 600) - (main.frameGeometry().size() - main.size()));
  EXPECT_EQ(main.PlacementText(), "200,0,1,40,30,840,630");
  QTest::qWait(200);  // a player's resize and maximise are never closer
  main.showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.isMaximized(); }));
  EXPECT_EQ(main.PlacementText(), "200,0,3,40,30,840,630");
  main.showFullScreen();
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.isFullScreen(); }));
  EXPECT_EQ(main.PlacementText(), "200,256,1,40,30,840,630");
}

TEST_F(WindowSize, StoredSizeAndStateAreRestored) {
  Preset("MainForm", "200,0,3,40,30,640,530");
  TMainForm& main = Shown();
  EXPECT_TRUE(main.isMaximized());
  // Maximised, the value keeps the rectangle to come back to.
  EXPECT_EQ(main.PlacementText(), "200,0,3,40,30,640,530");
}

TEST_F(WindowSize, AValueOfTheFixedSizeWindowReadsAsBefore) {
  Preset("MainForm", "200,0,2,40,30,540,396");  // minimised at exit
  TMainForm& main = Shown();
  EXPECT_FALSE(main.isMaximized());
  EXPECT_FALSE(main.isMinimized());
  EXPECT_EQ(main.frameGeometry().topLeft(), QPoint(40, 30));
  EXPECT_EQ(main.size(), QSize(500, 366));
}

TEST(MainFormValue, ShowStatesRoundTripAndOldValuesReadNormal) {
  const ScreenRect frame{10, 20, 600, 400};
  struct Case {
    ShowState state;
    bool minimised;
    const char* text;
  };
  const Case cases[] = {
      {ShowState::Normal, false, "200,0,1,10,20,610,420"},
      {ShowState::Maximised, false, "200,0,3,10,20,610,420"},
      {ShowState::FullScreen, false, "200,256,1,10,20,610,420"},
      {ShowState::Normal, true, "200,0,2,10,20,610,420"},
      {ShowState::Maximised, true, "200,2,2,10,20,610,420"},
  };
  for (const Case& c : cases) {
    const MainFormPlacement p = PlacementFor(c.state, c.minimised, frame);
    EXPECT_EQ(FormatMainForm(p), c.text);
    EXPECT_EQ(StoredShowState(p), c.state) << c.text;
  }
}

TEST(MainFormValue, RestoredSizeStaysBetweenTheSmallestAndTheDesktop) {
  const ScreenRect desktop{0, 0, 1920, 1080};
  struct Case {
    const char* stored;
    std::int32_t left, top, width, height;
  };
  const Case cases[] = {
      {"200,0,1,40,30,540,396", 40, 30, 500, 366},          // the fixed-size window's value
      {"200,0,1,100,50,300,150", 100, 50, 500, 366},        // smaller than the smallest
      {"200,0,1,-50,0,5000,3000", 0, 0, 1920, 1080},        // larger than the desktop
      {"200,0,1,1800,900,2600,1500", 1120, 480, 800, 600},  // kept on the desktop
  };
  for (const Case& c : cases) {
    const MainFormRestore r = RestoreMainFormWindow(c.stored, 500, 366, 500, 366, desktop, desktop);
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(r.pos, (WindowPos{c.left, c.top})) << c.stored;
    EXPECT_EQ(r.outerWidth, c.width) << c.stored;
    EXPECT_EQ(r.outerHeight, c.height) << c.stored;
  }
  const MainFormRestore none =
      RestoreMainFormWindow("200,0,1", 500, 366, 500, 366, desktop, desktop);
  EXPECT_FALSE(none.stored);
  EXPECT_EQ(none.pos, (WindowPos{710, 357}));
}

TEST(MainFormValue, WhereTheCompositorPlacesTheWindowTheStoredPositionIsKept) {
  const ScreenRect screen{0, 0, 1280, 1000};
  EXPECT_EQ(KeepStoredPosition("200,0,3,0,0,800,600", "200,0,1,40,30,540,396", screen),
            "200,0,3,40,30,840,630");
  EXPECT_EQ(KeepStoredPosition("200,0,1,0,0,800,600", "", screen), "200,0,1,240,200,1040,800");
}

}  // namespace
}  // namespace morvane::test

#include <QDialog>

#include "shell/compositor_guard.h"

namespace morvane::test {
namespace {

// What the guard does under Wayland, checked here on any platform: a fixed-size window
// carries no largest size, and a maximise of it is undone.
TEST(CompositorGuard, FixedSizeWindowsMeetAnySizeAndComeBackFromMaximised) {
  QDialog dialog;
  dialog.setFixedSize(320, 91);
  TCompositorGuard guard;
  dialog.installEventFilter(&guard);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.minimumSize(), QSize(320, 91));
  EXPECT_EQ(dialog.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  dialog.setWindowState(Qt::WindowMaximized);
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.windowState() == Qt::WindowNoState; }));

  QDialog resizable;  // windows that may change size are left alone
  resizable.setMinimumSize(100, 100);
  resizable.installEventFilter(&guard);
  resizable.show();
  resizable.setWindowState(Qt::WindowMaximized);
  QTest::qWait(20);
  EXPECT_TRUE(resizable.isMaximized());
}

}  // namespace
}  // namespace morvane::test
