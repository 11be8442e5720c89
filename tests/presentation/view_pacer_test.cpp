#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>
#include <time.h>

#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "presentation/board_view.h"
#include "presentation/pacer.h"
#include "synthetic_sheets.h"

namespace morvane {
namespace {

bool ShowsSurface(const QImage& shot, const Surface& surface) {
  const QImage rgb = shot.convertToFormat(QImage::Format_RGB888);
  if (rgb.width() != surface.width() || rgb.height() != surface.height()) return false;
  for (int y = 0; y < surface.height(); ++y) {
    if (std::memcmp(rgb.constScanLine(y), surface.row(y),
                    static_cast<std::size_t>(surface.width()) * 3) != 0)
      return false;
  }
  return true;
}

struct ViewFixture : testing::Test {
  SpriteSheets sheets = test::MakeSyntheticSheets();
  GameState state;
  std::int32_t tongue = 0;
  Board board{sheets, state, tongue};
  BoardView view{board};
  Pacer pacer{&view};

  void SetUp() override {
    board.Paint();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
};

TEST_F(ViewFixture, IsTheBoxWithMouseTrackingAtBoardSize) {
  EXPECT_EQ(view.objectName(), QStringLiteral("box"));
  EXPECT_TRUE(view.hasMouseTracking());
  EXPECT_EQ(view.size(), QSize(500, 333));
}

// The paint event shows the surface as it stands; it never redraws the board from the state,
// so a repaint in the middle of an animation cannot bring back what the animation erased.
TEST_F(ViewFixture, PaintEventOnlyPresentsTheSurface) {
  board.DrawParcel(121, 296, 7);
  EXPECT_TRUE(ShowsSurface(view.grab().toImage(), board.surface()));

  const Surface before = board.surface();
  state.columns[0][1] = 12;  // changed but not drawn, as in the middle of an animation
  state.level = 99;
  view.repaint();
  QTest::qWait(20);
  EXPECT_EQ(std::memcmp(before.bits(), board.surface().bits(),
                        static_cast<std::size_t>(before.stride()) * before.height()),
            0);
  EXPECT_TRUE(ShowsSurface(view.grab().toImage(), board.surface()));
}

void Send(QWidget& w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(p), w.mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &event);
}

TEST_F(ViewFixture, ReportsTheMouseInBoardPixels) {
  std::vector<std::string> got;
  QObject::connect(&view, &BoardView::pressed, [&](MouseButton b, int x, int y) {
    got.push_back("pressed " + std::to_string(static_cast<int>(b)) + " " + std::to_string(x) + "," +
                  std::to_string(y));
  });
  QObject::connect(&view, &BoardView::moved, [&](int x, int y) {
    got.push_back("moved " + std::to_string(x) + "," + std::to_string(y));
  });
  QObject::connect(&view, &BoardView::released, [&](int x, int y) {
    got.push_back("released " + std::to_string(x) + "," + std::to_string(y));
  });
  QObject::connect(&view, &BoardView::clicked, [&] { got.push_back("clicked"); });

  Send(view, QEvent::MouseMove, {30, 40}, Qt::NoButton, Qt::NoButton);
  Send(view, QEvent::MouseButtonPress, {120, 50}, Qt::LeftButton, Qt::LeftButton);
  Send(view, QEvent::MouseMove, {200, 55}, Qt::NoButton, Qt::LeftButton);
  Send(view, QEvent::MouseButtonRelease, {210, 60}, Qt::LeftButton, Qt::NoButton);
  Send(view, QEvent::MouseButtonPress, {300, 70}, Qt::RightButton, Qt::RightButton);
  Send(view, QEvent::MouseButtonRelease, {300, 70}, Qt::RightButton, Qt::NoButton);
  Send(view, QEvent::MouseButtonPress, {10, 10}, Qt::MiddleButton, Qt::MiddleButton);
  Send(view, QEvent::MouseButtonRelease, {10, 10}, Qt::MiddleButton, Qt::NoButton);
  // A left press dragged off the board and released there is no click; the release counts
  // at the board's edge.
  Send(view, QEvent::MouseButtonPress, {400, 200}, Qt::LeftButton, Qt::LeftButton);
  Send(view, QEvent::MouseButtonRelease, {520, 200}, Qt::LeftButton, Qt::NoButton);
  // Buttons the game does not know are ignored.
  Send(view, QEvent::MouseButtonPress, {5, 5}, Qt::BackButton, Qt::BackButton);
  Send(view, QEvent::MouseButtonRelease, {5, 5}, Qt::BackButton, Qt::NoButton);

  const std::vector<std::string> want = {
      "moved 30,40",    "pressed 0 120,50",  "moved 200,55",     "released 210,60",
      "clicked",        "pressed 1 300,70",  "released 300,70",  "pressed 2 10,10",
      "released 10,10", "pressed 0 400,200", "released 499,200",
  };
  EXPECT_EQ(got, want);
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

TEST_F(ViewFixture, WaitLastsMoreThanItsTimeAndSleeps) {
  for (int ms : {0, 1, 30}) {
    const auto start = std::chrono::steady_clock::now();
    pacer.WaitMs(ms);
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ms)) << ms;
  }
  const double cpu = ThreadCpuMs();
  pacer.WaitMs(300);
  // A spinning wait would burn about 300 ms of processor time.
  EXPECT_LT(ThreadCpuMs() - cpu, 60.0);
}

TEST_F(ViewFixture, WhatWasDrawnIsShownDuringTheWait) {
  int paints = 0;
  int firstPaintLoopLevel = -1;
  struct Counter : QObject {
    int& n;
    int& level;
    Counter(int& count, int& loopLevel) : n(count), level(loopLevel) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint && n++ == 0) level = QThread::currentThread()->loopLevel();
      return false;
    }
  } counter(paints, firstPaintLoopLevel);
  view.installEventFilter(&counter);
  QTest::qWait(20);
  paints = 0;
  firstPaintLoopLevel = -1;
  const int callerLoopLevel = QThread::currentThread()->loopLevel();
  int paintsSeenInWait = -1;
  bool waitingSeen = false;
  QTimer::singleShot(15, [&] {
    paintsSeenInWait = paints;
    waitingSeen = pacer.waiting();
  });
  board.DrawParcel(45, 276, 3);
  pacer.WaitMs(40);
  EXPECT_TRUE(waitingSeen);
  EXPECT_GE(paintsSeenInWait, 1);
  // Painted before the wait's own event loop started, not by it.
  EXPECT_EQ(firstPaintLoopLevel, callerLoopLevel);
  EXPECT_FALSE(pacer.waiting());
  view.removeEventFilter(&counter);
}

// A stand-in for the main window: a game clock whose handler drops ticks inside a wait, and a
// press handler that animates. Input that arrives during the animation is queued by the window
// system and must be handled after it, in order.
TEST_F(ViewFixture, InputDuringAnAnimationWaitsAndNoTickRunsInsideTheWait) {
  std::vector<std::string> log;
  int dropped = 0;
  QTimer clock;
  clock.setInterval(10);
  QObject::connect(&clock, &QTimer::timeout, [&] {
    if (pacer.waiting()) {
      ++dropped;
      return;
    }
    log.push_back("tick");
  });
  QObject::connect(&view, &BoardView::pressed, [&](MouseButton, int x, int) {
    log.push_back("press " + std::to_string(x));
    for (int frame = 9; frame <= 15; ++frame) {
      board.DrawVanishFrame(frame, 45, 296);
      pacer.WaitMs(20);
    }
    log.push_back("done " + std::to_string(x));
  });
  QObject::connect(&view, &BoardView::released,
                   [&](int x, int) { log.push_back("release " + std::to_string(x)); });

  QWindow* window = view.windowHandle();
  ASSERT_NE(window, nullptr);
  auto click = [window](int x) {
    const QPointF local(x, 100);
    const QPointF global = window->mapToGlobal(local.toPoint());
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
  };
  clock.start();
  QTest::qWait(30);
  click(50);
  // Arrives while the first animation (7 x 20 ms) is running.
  QTimer::singleShot(60, [&] { click(60); });
  QTest::qWait(450);
  clock.stop();

  std::vector<std::string> events;
  for (const std::string& e : log)
    if (e != "tick") events.push_back(e);
  const std::vector<std::string> want = {"press 50", "done 50", "release 50",
                                         "press 60", "done 60", "release 60"};
  EXPECT_EQ(events, want);
  // No tick between the start and the end of an animation.
  bool inside = false;
  for (const std::string& e : log) {
    if (e.rfind("press", 0) == 0) inside = true;
    if (e.rfind("done", 0) == 0) inside = false;
    EXPECT_FALSE(inside && e == "tick");
  }
  EXPECT_GT(dropped, 0);
  EXPECT_GT(log.size(), events.size());  // and the clock did run outside the waits
}

}  // namespace
}  // namespace morvane
