// Playing with the keys: what each key asks of the game's handlers, the keys on the real
// window (shortcuts, dialogs, focus, animations), the column cursor, and a game with keys only.
#include <qpa/qwindowsysteminterface.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "core/outward.h"
#include "tests/core/fakes.h"
#include "modal_script.h"
#include "persistence/chiffre.h"
#include "persistence/highscor.h"
#include "persistence/highscore_table.h"
#include "shell/hh.h"
#include "shell/keyboard.h"
#include "shell_fixture.h"

namespace morvane::test {
namespace {

// --- The key table against the handlers, on the game itself -------------------------------

class FixedRandom : public Random {
 public:
  // Every draw returns 0, so the parcel called in by the dispatch key is the same on every run.
  std::int32_t Next(std::int32_t) override { return 0; }
};

// Writes down every call, then hands the board's calls on to the game.
class Recorder : public KeyTarget {
 public:
  // Board calls are forwarded to the real game, so their effect on the state can be checked.
  // Toolbar calls are only written down, so no dialog or viewer opens in this test.
  explicit Recorder(Game& game) : game_(game) {}
  std::vector<std::string> calls;

  void MouseDown(MouseButton b, int x, int y) override {
    // Any button other than Left or Right is written as M.
    const char* name = b == MouseButton::Left ? "L" : b == MouseButton::Right ? "R" : "M";
    calls.push_back("MouseDown " + std::string(name) + " " + At(x, y));
    game_.MouseDown(b, x, y);
  }
  void MouseMove(int x, int y) override {
    calls.push_back("MouseMove " + At(x, y));
    game_.MouseMove(x, y);
  }
  void boxMouseUp(int x, int y) override {
    calls.push_back("boxMouseUp " + At(x, y));
    game_.boxMouseUp(x, y);
  }
  void boxClick() override {
    calls.push_back("boxClick");
    game_.boxClick();
  }
  void Pause() override {
    calls.push_back("Pause");
    game_.Pause();
  }
  // These handlers are only recorded, never forwarded, because the real ones would open dialogs or
  // end the program.
  void Restart() override { calls.push_back("Restart"); }
  void highscore() override { calls.push_back("highscore"); }
  void SoundClick() override { calls.push_back("SoundClick"); }
  void rules() override { calls.push_back("rules"); }
  void ExitBtnClick() override { calls.push_back("ExitBtnClick"); }

 private:
  // Points are written as "x,y". Across the table, the x for column c is 72 + 76·c, so column 3
  // gives 300, and every board point uses y 166.
  static std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  Game& game_;
};

// Column 0 holds 1, 2; column 1 holds 3; column 2 is full; column 3 is empty.
void SetBoard(GameState& s) {
  // Starting from a fresh state clears anything left by an earlier case. The kind map sends each
  // kind 1..kKinds to itself.
  s = GameState{};
  s.level = 1;
  s.tileCount = s.tilesLeft = 9;
  for (int k = 1; k <= kKinds; ++k) s.kindMap[k] = static_cast<std::int8_t>(k);
  auto put = [&s](int c, std::vector<int> codes) {
    // The pre-increment fills slots from 1, with slot 0 unused. Column 2's fourteen codes make it
    // the column that refuses a drop, with counts[2] at 14.
    for (int code : codes) s.columns[c][++s.counts[c]] = code;
  };
  put(0, {1, 2});
  put(1, {3});
  put(2, {4, 5, 6, 7, 8, 9, 10, 4, 5, 6, 7, 8, 9, 10});
}

// One row per case. The cursor is shown at cursorAt and then hidden before the key, the expected
// calls are listed in order, and check inspects the state after the key.
struct KeyCase {
  const char* what;
  std::function<void(GameState&)> setUp;  // after SetBoard
  int cursorAt;
  KeyAction key;
  std::vector<std::string> calls;
  std::function<void(const GameState&)> check;
  int cursorAfter;  // -1: the cursor stays hidden
};

TEST(KeyTable, EachKeyMakesTheCallsTheMouseOrTheToolbarWould) {
  // Puts a parcel code in the hand, together with the column it hangs over.
  const auto hold = [](int code, int column) {
    return [=](GameState& s) {
      s.held = code;
      s.heldColumn = column;
    };
  };
  const auto none = [](GameState&) {};
  const auto nothing = [](const GameState&) {};
  // Each row shows a key's effect next to the mouse or toolbar call it must produce. Cursor moves
  // become MouseMove, takes become a left MouseDown, and drops become boxMouseUp.
  const std::vector<KeyCase> cases{
      {"right moves the cursor", none, 0, KeyAction::CursorRight, {"MouseMove 148,166"},
       nothing, 1},
      {"left at the edge stays", none, 0, KeyAction::CursorLeft, {}, nothing, 0},
      {"4 jumps to the last column", none, 0, KeyAction::Column4, {"MouseMove 300,166"},
       nothing, 3},
      {"space takes the top parcel", none, 0, KeyAction::TakeOrDrop, {"MouseDown L 72,166"},
       [](const GameState& s) {
         // Column 0 held 1 then 2; the take removes the top, 2, and leaves one.
         EXPECT_EQ(s.held, 2);
         EXPECT_EQ(s.counts[0], 1);
       },
       0},
      {"down takes too", none, 1, KeyAction::TakeOrDropNoClick, {"MouseDown L 148,166"},
       [](const GameState& s) { EXPECT_EQ(s.held, 3); }, 1},
      {"space on an empty column takes nothing", none, 3, KeyAction::TakeOrDrop,
       {"MouseDown L 300,166"}, [](const GameState& s) { EXPECT_EQ(s.held, 0); }, 3},
      {"right carries the held parcel", hold(3, 1), 1, KeyAction::CursorRight,
       {"MouseMove 224,166"}, [](const GameState& s) { EXPECT_EQ(s.heldColumn, 2); }, 2},
      {"the held parcel sets the cursor's column", hold(3, 3), 0, KeyAction::CursorLeft,
       {"MouseMove 224,166"}, [](const GameState& s) { EXPECT_EQ(s.heldColumn, 2); }, 2},
      {"one-way right-pointing refuses left", hold(55, 1), 1, KeyAction::CursorLeft,
       {"MouseMove 72,166"}, [](const GameState& s) { EXPECT_EQ(s.heldColumn, 1); }, 1},
      {"one-way right-pointing goes right", hold(55, 1), 1, KeyAction::Column4,
       {"MouseMove 300,166"}, [](const GameState& s) { EXPECT_EQ(s.heldColumn, 3); }, 3},
      {"one-way left-pointing refuses right", hold(-55, 1), 1, KeyAction::Column3,
       {"MouseMove 224,166"}, [](const GameState& s) { EXPECT_EQ(s.heldColumn, 1); }, 1},
      {"space drops the held parcel", hold(3, 3), 3, KeyAction::TakeOrDrop,
       {"boxMouseUp 300,166"},
       [](const GameState& s) {
         // A drop on empty column 3 fills its first slot with the held 3.
         EXPECT_EQ(s.held, 0);
         EXPECT_EQ(s.columns[3][1], 3);
       },
       3},
      {"a full column refuses the drop", hold(3, 2), 2, KeyAction::TakeOrDrop,
       {"boxMouseUp 224,166"},
       [](const GameState& s) {
         // The drop is refused, so the hand keeps 3 and the full column stays at 14.
         EXPECT_EQ(s.held, 3);
         EXPECT_EQ(s.counts[2], 14);
       },
       2},
      {"space resumes a paused game", [](GameState& s) { s.paused = true; }, 0,
       KeyAction::TakeOrDrop, {"boxClick"}, [](const GameState& s) { EXPECT_FALSE(s.paused); },
       0},
      {"down does not resume", [](GameState& s) { s.paused = true; }, 0,
       KeyAction::TakeOrDropNoClick, {"MouseDown L 72,166"},
       [](const GameState& s) {
         // Down sends its press while paused, but the game stays paused and nothing reaches the
         // hand.
         EXPECT_TRUE(s.paused);
         EXPECT_EQ(s.held, 0);
       },
       0},
      {"return presses and releases the right button", none, 0, KeyAction::Activate,
       {"MouseDown R 72,166", "boxMouseUp 72,166"},
       [](const GameState& s) { EXPECT_EQ(s.counts[0], 2); }, 0},
      {"return with a full hand neither activates nor drops", hold(3, 1), 1, KeyAction::Activate,
       {"MouseDown R 148,166"},
       [](const GameState& s) {
         EXPECT_EQ(s.held, 3);
         EXPECT_EQ(s.counts[1], 1);
       },
       1},
      {"return on a bomb activates it", [](GameState& s) { s.columns[0][++s.counts[0]] = 56; },
       0, KeyAction::Activate, {"MouseDown R 72,166", "boxMouseUp 72,166"},
       [](const GameState& s) { EXPECT_EQ(s.counts[0], 0); }, 0},
      {"the release drops what a magnet left in the hand",
       [](GameState& s) {
         // Column 0 then holds 1, 2, 7 under the magnet's column. After the release, column 0 is
         // empty, the hand is empty, and column 1 has four parcels with 1 on top.
         s.columns[1][++s.counts[1]] = 58;  // pulls from column 0
         s.columns[0][++s.counts[0]] = 7;
       },
       1, KeyAction::Activate, {"MouseDown R 148,166", "boxMouseUp 148,166"},
       [](const GameState& s) {
         EXPECT_EQ(s.held, 0);
         EXPECT_EQ(s.counts[0], 0);
         EXPECT_EQ(s.counts[1], 4);
         EXPECT_EQ(s.columns[1][4], 1);
       },
       1},
      {"d calls a parcel at the dispatch square", none, 0, KeyAction::Dispatch,
       {"MouseDown L 414,250"}, [](const GameState& s) { EXPECT_EQ(s.counts[0], 3); }, -1},
      {"p pauses", none, 0, KeyAction::PauseOrResume, {"Pause"},
       [](const GameState& s) { EXPECT_TRUE(s.paused); }, -1},
      {"p resumes", [](GameState& s) { s.paused = true; }, 0, KeyAction::PauseOrResume,
       {"boxClick"}, [](const GameState& s) { EXPECT_FALSE(s.paused); }, -1},
      {"the pause key only pauses", [](GameState& s) { s.paused = true; }, 0,
       KeyAction::PauseOnly, {"Pause"}, [](const GameState& s) { EXPECT_TRUE(s.paused); }, -1},
      {"ctrl+n", none, 0, KeyAction::NewGame, {"Restart"}, nothing, -1},
      {"ctrl+h", none, 0, KeyAction::Highscores, {"highscore"}, nothing, -1},
      {"m", none, 0, KeyAction::Sound, {"SoundClick"}, nothing, -1},
      {"f1", none, 0, KeyAction::Rules, {"rules"}, nothing, -1},
      {"ctrl+q", none, 0, KeyAction::Quit, {"ExitBtnClick"}, nothing, -1},
  };
  // Each case gets a fresh game and board. The cursor is shown and then hidden, so its column is
  // set while it starts out invisible, and only board keys should bring it back.
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeOutward out(false);  // nothing to record: the key table checks the handler calls
    FixedRandom random;
    Game game(out, random);
    SetBoard(game.mutableState());
    c.setUp(game.mutableState());
    ColumnCursor cursor(game.state());
    cursor.Show(c.cursorAt);
    cursor.Hide();
    Recorder recorder(game);
    KeyActions keys(game.state(), cursor, recorder);
    keys.Perform(c.key);
    EXPECT_EQ(recorder.calls, c.calls);
    c.check(game.state());
    // The cursor must be visible exactly when the row gives a column, and then it must be at that
    // column.
    EXPECT_EQ(cursor.visible(), c.cursorAfter >= 0);
    if (c.cursorAfter >= 0) {
      EXPECT_EQ(cursor.column(), c.cursorAfter);
    }
  }
}

// A key bound by two bindings fails the first loop. The list after it requires each game key
// exactly once.
TEST(KeyTable, EveryKeyOfTheTableIsBoundOnce) {
  std::vector<QKeySequence> seen;
  for (const KeyBinding& b : KeyTable()) {
    for (const QKeySequence& k : b.keys) {
      EXPECT_EQ(std::count(seen.begin(), seen.end(), k), 0) << k.toString().toStdString();
      seen.push_back(k);
    }
  }
  for (const char* key : {"Left", "Right", "1", "2", "3", "4", "Space", "Down", "Return", "Enter",
                          "Up", "D", "P", "Pause", "Ctrl+N", "Ctrl+H", "M", "F1", "Ctrl+Q"}) {
    EXPECT_EQ(std::count(seen.begin(), seen.end(), QKeySequence::fromString(key)), 1) << key;
  }
  // Full screen belongs to the window's scaling, not to the game's keys.
  for (const char* key : {"F11", "Esc", "Tab"}) {
    EXPECT_EQ(std::count(seen.begin(), seen.end(), QKeySequence::fromString(key)), 0) << key;
  }
}

// --- The keys on the real window --------------------------------------------------------------

class Keys : public ShellTest {
 protected:
  // The language is preset to English, so the tests that read names see the English texts. The
  // window is shown and made active, so keys reach it.
  void StartShown() {
    Preset("tongue", "0");
    Start();
    Main().show();
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    // As on a desktop, where no key comes within the moment after the first frame in which
    // the dialogs are made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_->CreationOrder().size() == 8; }));
    // Each test starts with a running game, whatever state Start left.
    state().paused = false;
  }
  GameState& state() { return Main().game().mutableState(); }
  // The board is rebuilt in place: columns, counts and hand are cleared, and each column is filled
  // from slot 1. tilesLeft is reset to tileCount, and Paint brings the screen up to date. There
  // must be kColumns inner vectors.
  void Board(std::vector<std::vector<int>> columns) {
    GameState& s = state();
    s.columns = {};
    s.counts = {};
    s.held = 0;
    for (int c = 0; c < kColumns; ++c) {
      for (int code : columns[c]) s.columns[c][++s.counts[c]] = code;
    }
    s.tilesLeft = s.tileCount;
    Main().Paint();
  }
  // A key as the player types it: to the focused control of the active main window.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    if (QApplication::activeWindow() != &Main()) {
      // Offscreen, nothing gives the activation back after a dialog; a desktop does.
      Main().activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    }
    QWidget* focus = QApplication::focusWidget();
    // With no focused widget, the key goes to the main window.
    QTest::keyClick(focus != nullptr ? focus : &Main(), key, mods);
  }
};

TEST_F(Keys, CarryAndDropThroughTheWindowsShortcuts) {
  StartShown();
  Main().Timer1().stop();  // no arrival in between
  Board({{1, 2}, {3}, {}, {}});
  EXPECT_FALSE(Main().cursor().visible());
  // The digit keys count from 1, so 2 selects column 1 and shows the cursor.
  Key(Qt::Key_2);
  EXPECT_TRUE(Main().cursor().visible());
  EXPECT_EQ(Main().cursor().column(), 1);
  Key(Qt::Key_Space);
  EXPECT_EQ(state().held, 3);
  Key(Qt::Key_Right);
  // Two steps right carry the held parcel from column 1 to column 3.
  Key(Qt::Key_Right);
  EXPECT_EQ(state().heldColumn, 3);
  Key(Qt::Key_Down);
  EXPECT_EQ(state().held, 0);
  EXPECT_EQ(state().columns[3][1], 3);
  // The keypad's keys are the same keys.
  Key(Qt::Key_1, Qt::KeypadModifier);
  EXPECT_EQ(Main().cursor().column(), 0);
  Key(Qt::Key_Enter, Qt::KeypadModifier);  // an ordinary parcel: nothing
  EXPECT_EQ(state().counts[0], 2);
  // Up, like Enter on an ordinary parcel, leaves column 0's two parcels where they were.
  Key(Qt::Key_Up);
  EXPECT_EQ(state().counts[0], 2);

  Key(Qt::Key_P);
  EXPECT_TRUE(state().paused);
  EXPECT_TRUE(Main().PauseText()->isVisibleTo(&Main()));
  Key(Qt::Key_P);
  EXPECT_FALSE(state().paused);
  // The Pause key twice in a row only pauses; it does not toggle back.
  Key(Qt::Key_Pause);
  Key(Qt::Key_Pause);
  EXPECT_TRUE(state().paused);
  Key(Qt::Key_Space);
  EXPECT_FALSE(state().paused);

  const bool sound = Main().Soundbtn()->isChecked();
  Key(Qt::Key_M);
  EXPECT_NE(Main().Soundbtn()->isChecked(), sound);

  // The total is subtracted before the key and added back after it, so what remains is the number
  // of parcels that arrived, which must be 1.
  int arrivals = 0;
  for (int c = 0; c < kColumns; ++c) arrivals -= state().counts[c];
  Key(Qt::Key_D);
  for (int c = 0; c < kColumns; ++c) arrivals += state().counts[c];
  EXPECT_EQ(arrivals, 1);
}

TEST_F(Keys, ToolbarKeysOpenTheirQuestionsAndDialogs) {
  // An English rules page is written, so that F1 has a page to open.
  QDir().mkpath(programDir_);
  QFile page(programDir_ + "rules-en.html");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<html><body>Rules</body></html>");
  page.close();
  StartShown();
  // With points on the board, New and Quit ask before acting; the Tab test shows that a game
  // without points asks nothing.
  state().score = 40;
  state().level = 3;
  {
    // The three answers are used in order. seen() proves that each shortcut opened its own dialog,
    // and the unchanged level shows the new game was refused.
    ModalScript script({Click("CancelBtn"), Click("CancelBtn"), CloseBox()});
    Key(Qt::Key_N, Qt::ControlModifier);
    Key(Qt::Key_Q, Qt::ControlModifier);
    Key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(script.seen(), (std::vector<std::string>{"GiveUpDlg", "EndGameDlg", "HighscoreDlg"}));
  }
  EXPECT_EQ(state().level, 3);
  EXPECT_TRUE(Main().isVisible());
  Key(Qt::Key_F1);
  ASSERT_NE(Main().HelpSystem()->Viewer(), nullptr);
  EXPECT_TRUE(Main().HelpSystem()->Viewer()->isVisible());
}

TEST_F(Keys, KeysTypedIntoADialogStayInIt) {
  StartShown();
  state().score = 40;
  bool pausedInside = true;
  bool cursorInside = true;
  // Keys are sent both to the dialog and to the re-activated main window behind it. None may pause
  // the game, show the cursor, or toggle the sound while the question is open.
  ModalScript script({[&](QWidget* dialog) {
    for (Qt::Key key : {Qt::Key_P, Qt::Key_Right, Qt::Key_D, Qt::Key_M}) {
      QTest::keyClick(dialog, key);
    }
    QTest::keyClick(dialog, Qt::Key_N, Qt::ControlModifier);
    // A window manager may leave the activation on the main window behind the dialog.
    Main().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Main()));
    QTest::keyClick(&Main(), Qt::Key_P);
    QTest::keyClick(&Main(), Qt::Key_Right);
    pausedInside = state().paused;
    cursorInside = Main().cursor().visible();
    QTest::keyClick(dialog, Qt::Key_Escape);  // No
  }});
  const bool sound = Main().Soundbtn()->isChecked();
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(script.seen(), (std::vector<std::string>{"EndGameDlg"}));
  EXPECT_FALSE(pausedInside);
  EXPECT_FALSE(cursorInside);
  EXPECT_EQ(Main().Soundbtn()->isChecked(), sound);
  EXPECT_TRUE(Main().isVisible());
}

TEST_F(Keys, AfterAQuestionTheKeysGoBackToTheGame) {
  StartShown();
  state().score = 40;
  {
    ModalScript script({Click("CancelBtn")});
    // The key is sent straight to the main window, bypassing Key, which would reactivate the
    // window itself and hide the behaviour this test checks.
    QTest::keyClick(&Main(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(script.seen(), (std::vector<std::string>{"EndGameDlg"}));
  }
  // Nothing but the game hands the activation back here, as on a bare X server.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &Main(); }, 1000));
  // After the question, focus must return to the board, so the next P acts on the game.
  EXPECT_EQ(QApplication::focusWidget(), Main().box());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);
  EXPECT_TRUE(state().paused);
}

TEST_F(Keys, TabReachesTheToolbarWhoseFocusedButtonTakesSpaceAndReturn) {
  StartShown();
  Main().Timer1().stop();
  Board({{1}, {}, {}, {}});
  // The board holds the initial focus, and the first Tab moves it to the Start button.
  EXPECT_EQ(QApplication::focusWidget(), Main().box());
  Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Main().StartBtn());
  state().level = 4;
  Key(Qt::Key_Space);  // a new game (no points yet, so no question), not a take
  EXPECT_EQ(state().level, 1);
  EXPECT_EQ(state().held, 0);
  Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Main().PauseBtn());
  Key(Qt::Key_Return);
  EXPECT_TRUE(state().paused);
  // The board's other keys still work from the toolbar; a click puts the focus back.
  Key(Qt::Key_P);
  EXPECT_FALSE(state().paused);
  // A click on the board at 480,20 puts the focus back on it.
  QTest::mouseClick(Main().box(), Qt::LeftButton, {}, QPoint(480, 20));
  EXPECT_EQ(QApplication::focusWidget(), Main().box());
}

TEST_F(Keys, KeysDuringAnAnimationWaitUntilItEndsAndKeepTheirOrder) {
  StartShown();
  Main().Timer1().stop();
  // Column 0 takes a triple, with its animation, from column 1; column 3 holds one parcel.
  Board({{2, 1, 1}, {1}, {}, {5}});
  Key(Qt::Key_2);
  Key(Qt::Key_Space);
  Key(Qt::Key_Left);
  ASSERT_EQ(state().heldColumn, 0);
  QWindow* window = Main().windowHandle();
  // Delivered asynchronously through the window system, the keys queue up as real typing would
  // during the drop's blocking animation, instead of arriving immediately as QTest sends them.
  const auto press = [window](Qt::Key key, const QString& text) {
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyPress, key, Qt::NoModifier, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyRelease, key, Qt::NoModifier, text);
  };
  int heldInside = -1;
  int cursorInside = -1;
  // The 1 ms timer fires once the drop below is running. The readings 30 ms later must show an
  // empty hand and the cursor still at column 0, which proves the queued keys have waited.
  QTimer::singleShot(1, &Main(), [&] {
    press(Qt::Key_4, QStringLiteral("4"));
    press(Qt::Key_Space, QStringLiteral(" "));
    QTimer::singleShot(30, &Main(), [&] {
      heldInside = state().held;
      cursorInside = Main().cursor().column();
    });
  });
  // Dropping the held 1 onto 1, 1 makes a triple. The triple rises out of column 0 and leaves only
  // the 2.
  Key(Qt::Key_Space);  // the drop: the triple rises out of column 0
  EXPECT_EQ(state().counts[0], 1);
  EXPECT_EQ(heldInside, 0);
  EXPECT_EQ(cursorInside, 0);
  // Then the held keys, in order: to column 3, and take its parcel.
  ASSERT_TRUE(QTest::qWaitFor([&] { return state().held != 0; }, 2000));
  EXPECT_EQ(state().held, 5);
  EXPECT_EQ(state().heldColumn, 3);
}

// --- The cursor on the screen ------------------------------------------------------------------

QImage Shot(TMainForm& main) {
  // Both images are converted to RGB888, so the grabbed screen compares pixel for pixel with the
  // board's surface.
  return main.box()->grab().toImage().convertToFormat(QImage::Format_RGB888);
}

QImage SurfaceImage(TMainForm& main) {
  const Surface& s = main.board().surface();
  // The QImage only wraps the surface's bytes, so copy() makes an image that owns its data.
  return QImage(s.bits(), s.width(), s.height(), s.stride(), QImage::Format_RGB888).copy();
}

TEST_F(Keys, CursorAppearsAfterABoardKeyOverTheBoardOnlyAndGoesWithTheMouse) {
  StartShown();
  Main().Timer1().stop();
  Board({{1, 2}, {3}, {}, {}});
  // The surface is captured before any cursor shows, so every later shot has a reference for what
  // the board itself looks like.
  const QImage surface = SurfaceImage(Main());
  EXPECT_EQ(Shot(Main()), surface);  // a mouse player sees the board as it is
  Key(Qt::Key_M);
  Key(Qt::Key_M);
  EXPECT_EQ(Shot(Main()), surface);  // toolbar keys show no cursor

  Key(Qt::Key_2);
  const QImage shot = Shot(Main());
  EXPECT_EQ(SurfaceImage(Main()), surface);  // never drawn into the board itself
  // Every changed pixel must lie in column 1's cursor area, and there must be more than 200 of
  // them, so a stray pixel elsewhere or a missing frame both fail.
  const QRect strip = ColumnCursor::ColumnArea(1);
  int changed = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (shot.pixel(x, y) == surface.pixel(x, y)) continue;
      ++changed;
      ASSERT_TRUE(strip.contains(x, y)) << x << "," << y;
    }
  }
  EXPECT_GT(changed, 200);
  // The frames: yellow beside the top cell (slot 1) and the hand cell; the cells unchanged.
  const int x = ColumnX(1) - 2;
  EXPECT_EQ(shot.pixelColor(x, SlotY(1) + 10), QColor(255, 224, 32));
  EXPECT_EQ(shot.pixelColor(x, kHandY + 10), QColor(255, 224, 32));
  EXPECT_EQ(shot.copy(ColumnX(1), SlotY(1), kCellWidth, kCellHeight),
            surface.copy(ColumnX(1), SlotY(1), kCellWidth, kCellHeight));

  // It follows the top of the column.
  Key(Qt::Key_Space);
  Key(Qt::Key_Space);
  Key(Qt::Key_1);
  Key(Qt::Key_Space);  // column 0 now holds one
  Key(Qt::Key_Right);
  Key(Qt::Key_Space);  // column 1 holds two
  EXPECT_EQ(Shot(Main()).pixelColor(x, SlotY(2) + 10), QColor(255, 224, 32));
  // The frame's lower edge lies on the parcel below; the rest of it shows.
  EXPECT_EQ(Shot(Main()).copy(ColumnX(1), SlotY(1) + 4, kCellWidth, kCellHeight - 4),
            SurfaceImage(Main()).copy(ColumnX(1), SlotY(1) + 4, kCellWidth, kCellHeight - 4));

  // Moving the mouse over the board hides the cursor, and the shot then equals the surface again.
  QTest::mouseMove(Main().box(), QPoint(250, 150));
  EXPECT_FALSE(Main().cursor().visible());
  EXPECT_EQ(Shot(Main()), SurfaceImage(Main()));
}

// --- A whole game with keys only --------------------------------------------------------------

TEST_F(Keys, AWholeGameWithKeysOnly) {
  StartShown();
  Main().Timer1().stop();
  // Column 2 gets 13 parcels alternating 11 and 9, so no three alike sit together and only a few
  // called parcels are needed to overflow it.
  std::vector<int> high(13, 9);
  for (std::size_t i = 0; i < high.size(); i += 2) high[i] = 11;
  Board({{7, 4, 4}, {4}, high, {}});
  // A triple: 3 points.
  for (Qt::Key key : {Qt::Key_2, Qt::Key_Space, Qt::Key_Left, Qt::Key_Space}) Key(key);
  EXPECT_EQ(state().score, 3);
  EXPECT_EQ(state().counts[0], 1);
  // Pause and go on.
  Key(Qt::Key_P);
  Key(Qt::Key_Space);
  EXPECT_FALSE(state().paused);
  // Parcels called until a column overflows; the game-over message and the high-score entry
  // are answered with keys too.
  ModalScript script({
      [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); },
      [](QWidget* dialog) {
        ASSERT_NE(dialog->focusWidget(), nullptr);
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("Kim"));
        QTest::keyClick(dialog, Qt::Key_Return);
      },
  });
  // The loop presses D at most 80 times, so a game that never ends fails the test instead of
  // hanging.
  for (int presses = 0; presses < 80 && !state().gameOver; ++presses) Key(Qt::Key_D);
  ASSERT_TRUE(state().gameOver);
  // The script answers Return to the game-over message, then types a name into the focused field
  // of the high-score entry and confirms with Return.
  ASSERT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 2000));
  EXPECT_EQ(script.seen(), (std::vector<std::string>{"GameOverDlg", "HighscoreDlg"}));
  HighscoreTable table;
  SettingsStore store = Store();
  // The stored table is read back through the same cipher, to check that the keyed entry was saved
  // as the first row.
  ASSERT_TRUE(table.Load(store, RowCipher));
  EXPECT_EQ(table.row(0).name, "Kim");
  EXPECT_EQ(table.row(0).score, 3);
  // And a new game.
  Key(Qt::Key_N, Qt::ControlModifier);
  EXPECT_FALSE(state().gameOver);
  EXPECT_EQ(state().score, 0);
}

// --- Names for screen readers ----------------------------------------------------------------

QString Name(QObject* o) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
  return a != nullptr ? a->text(QAccessible::Name) : QStringLiteral("<none>");
}
QString Description(QObject* o) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
  return a != nullptr ? a->text(QAccessible::Description) : QStringLiteral("<none>");
}

TEST_F(Keys, ToolbarAndBoardAreNamedInTheCurrentLanguage) {
  StartShown();
  // The buttons are listed in the same order as the English and German lists below them.
  const std::vector<QToolButton*> buttons{
      Main().StartBtn(),   Main().PauseBtn(), Main().Soundbtn(), Main().HighScoreBtn(),
      Main().ExitBtn(),    Main().TongueBtn(), Main().RulesBtn(), Main().InfoBtn(),
      Main().PelmoraBtn()};
  const std::vector<QString> english{
      QStringLiteral("I start again."),
      QStringLiteral("I need a break."),
      QStringLiteral("I dont like the sound always."),
      QStringLiteral("Who are the best?"),
      QStringLiteral("I have enough!"),
      QStringLiteral("Ich spreche nicht englisch."),
      QStringLiteral("What's to do here?"),
      QStringLiteral("Who did these PELMORA?"),
      QStringLiteral("Hurrah, there are more PELMORA.")};
  const std::vector<QString> german{
      QStringLiteral("Ich fang neu an."),
      QStringLiteral("Ich brauch eine kurze Pause."),
      QStringLiteral("Die Geräusche mag ich nicht immer."),
      QStringLiteral("Wer sind die Besten?"),
      QStringLiteral("Ich hab genug!"),
      QStringLiteral("I don't speak german."),
      QStringLiteral("Worum geht's da eigentlich?"),
      QStringLiteral("Wer hat diese Spiele nur verbrochen?"),
      QStringLiteral("Hurra, es gibt noch mehr Pelmora.")};
  const auto names = [&] {
    std::vector<QString> got;
    for (QToolButton* b : buttons) got.push_back(Name(b));
    return got;
  };
  // Tab focus only: the buttons can be reached with Tab, but a mouse click leaves the focus on the
  // board.
  for (QToolButton* b : buttons) EXPECT_EQ(b->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(names(), english);
  EXPECT_EQ(Name(Main().box()), QStringLiteral("Board"));
  EXPECT_EQ(Description(Main().box()), QStringLiteral("Level 1, score 0"));

  state().score = 120;
  state().level = 5;
  // The description is read only after DrawStatus, so it must be refreshed with the status and not
  // only at start-up.
  Main().DrawStatus();
  EXPECT_EQ(Description(Main().box()), QStringLiteral("Level 5, score 120"));

  {
    ModalScript script({Click("GermanBtn")});
    Main().TongueBtn()->click();
  }
  EXPECT_EQ(names(), german);
  EXPECT_EQ(Name(Main().box()), QStringLiteral("Spielfeld"));
  EXPECT_EQ(Description(Main().box()), QStringLiteral("Stufe 5, Punkte 120"));
}

// Every button, box and field of a dialog, with the name a screen reader says.
std::vector<std::pair<std::string, QString>> Controls(QWidget* dialog) {
  std::vector<std::pair<std::string, QString>> got;
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(dialog)) continue;
    if (qobject_cast<QAbstractButton*>(w) == nullptr && qobject_cast<QLineEdit*>(w) == nullptr)
      continue;
    got.emplace_back(w->objectName().toStdString(), Name(w));
  }
  return got;
}

TEST_F(Keys, DialogControlsAreNamedInBothLanguages) {
  StartShown();
  for (std::int32_t tongue : {0, 1}) {
    Tongue = tongue;
    state().score = 50;
    state().gameOver = false;
    std::vector<std::vector<std::pair<std::string, QString>>> seen;
    // Each answer first records the dialog's named controls, then clicks the given button, or uses
    // the close box when given nullptr.
    const auto inspect = [&](const char* answer) {
      return Inspect([&](QWidget* d) { seen.push_back(Controls(d)); },
                     answer != nullptr ? Click(answer) : CloseBox());
    };
    {
      // The five answers are used in order: give-up, end-game, the high-score table (closed),
      // About, and game-over.
      ModalScript script({inspect("CancelBtn"), inspect("CancelBtn"), inspect(nullptr),
                          inspect("OKBtn"), inspect("OKBtn")});
      Key(Qt::Key_N, Qt::ControlModifier);
      Key(Qt::Key_Q, Qt::ControlModifier);
      Key(Qt::Key_H, Qt::ControlModifier);
      Main().InfoBtn()->click();
      Main().ShowGameOver();
      ASSERT_TRUE(script.done());
    }
    {
      ModalScript script({inspect(nullptr)});
      Main().EnterHighscore(50);  // with the name field
    }
    {
      ModalScript script({inspect("EnglishBtn")});
      // Answering with the English button sets the flag to 0, so the flag is restored to the
      // language being tested before the checks.
      Main().ChooseLanguage();
    }
    Tongue = tongue;
    ASSERT_EQ(seen.size(), 7u);
    for (const auto& dialog : seen) {
      EXPECT_FALSE(dialog.empty());
      for (const auto& [name, spoken] : dialog) {
        EXPECT_FALSE(spoken.trimmed().isEmpty()) << name << " in language " << tongue;
      }
    }
    // seen[5] is the high-score entry and seen[2] the table. The entry has exactly one more named
    // control.
    EXPECT_EQ(seen[5].size(), seen[2].size() + 1);  // the entry's name field
  }
  // The high-score dialog's two text-less controls, by language.
  THighscoreDlg* table = program_->HighscoreDlg();
  for (std::int32_t tongue : {0, 1}) {
    Tongue = tongue;
    // Activate is called once per language, so the two controls without text get names in the
    // language just set.
    table->Activate();
    EXPECT_EQ(Name(table->ClearBox),
              tongue == 1 ? QStringLiteral("Alle Einträge löschen.") : QStringLiteral("Clear all entries."));
    EXPECT_EQ(Name(table->Edit1), tongue == 1 ? QStringLiteral("Dein Name") : QStringLiteral("Your name"));
  }
}

}  // namespace
}  // namespace morvane::test
