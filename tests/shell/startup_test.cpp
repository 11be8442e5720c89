// Start-up: the windows' order, FormCreate's effects and the first activation.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "modal_script.h"
#include "shell/splasher.h"
#include "shell/tongdlg.h"
#include "shell_fixture.h"

namespace morvane::test {
namespace {

using Startup = ShellTest;

TEST_F(Startup, CreatesTheEightWindowsInOrderWithTheGameAlreadyRunning) {
  Preset("tongue", "0");
  TProgram& program = Start();
  // The dialogs wait until the main window's first frame is out.
  EXPECT_EQ(program.CreationOrder(), std::vector<QString>{"MainForm"});
  bool madeBeforeSplash = false;
  // Records whether all eight windows already existed when the splash, the first dialog, opened.
  ModalScript script({Inspect([&](QWidget*) { madeBeforeSplash = program.CreationOrder().size() == 8; },
                              [](QWidget* splash) { static_cast<TSplash*>(splash)->Click(); })});
  Main().ShowFirst();
  // Waits until every scripted step has answered and no modal dialog is left open.
  ASSERT_TRUE(QTest::qWaitFor([&] { return script.done() && !QApplication::activeModalWidget(); }));
  const std::vector<QString> expected{"MainForm",     "Splash",     "EndGameDlg", "GiveUpDlg",
                                      "HighscoreDlg", "InfoDialog", "TongueDlg",  "GameOverDlg"};
  EXPECT_EQ(program.CreationOrder(), expected);
  EXPECT_TRUE(madeBeforeSplash);
}

// Asking for a dialog before any showing builds all seven remaining windows at once, not only the
// one asked for.
TEST_F(Startup, ADialogNeededBeforeTheFirstFrameIsMadeThere) {
  TProgram& program = Start();
  EXPECT_NE(program.GiveUpDlg(), nullptr);
  EXPECT_EQ(program.CreationOrder().size(), 8u);
  // Made once only.
  EXPECT_EQ(program.GiveUpDlg(), program.GiveUpDlg());
  EXPECT_EQ(program.CreationOrder().size(), 8u);
}

TEST_F(Startup, BuildsTheMainWindowWithTheGameAlreadyRunning) {
  Start();

  TMainForm& main = Main();
  EXPECT_FALSE(main.isVisible());
  EXPECT_EQ(main.windowTitle(), QStringLiteral("Morvane V2.3"));
  EXPECT_EQ(main.size(), QSize(500, 366));
  // The box fills the window below a 33-pixel strip: 33 + 333 gives the window's height of 366.
  EXPECT_EQ(main.box()->geometry(), QRect(0, 33, 500, 333));
  EXPECT_TRUE(main.Timer1().isActive());
  EXPECT_EQ(main.Timer1().interval(), 100);
  EXPECT_EQ(main.Timer1().timerType(), Qt::PreciseTimer);
  EXPECT_EQ(main.game().state().level, 1);
  EXPECT_FALSE(main.game().state().gameOver);
  EXPECT_TRUE(main.FirstActivation());
  EXPECT_TRUE(main.ProgramDir().endsWith(QLatin1Char('/')));
  // Empty settings: sound on, no language yet, English texts.
  EXPECT_TRUE(main.Soundbtn()->isCheckable());
  EXPECT_TRUE(main.Soundbtn()->isChecked());
  // With no stored "tongue" the global stays at the -1 that SetUp set.
  EXPECT_EQ(Tongue, -1);
  EXPECT_EQ(main.StartBtn()->toolTip(), QStringLiteral("I start again."));
}

TEST_F(Startup, ReadsSoundAndLanguageFromTheSettings) {
  Preset("sound", "0");
  Preset("tongue", "1");
  Start();
  EXPECT_FALSE(Main().Soundbtn()->isChecked());
  EXPECT_EQ(Tongue, 1);
  EXPECT_EQ(Main().StartBtn()->toolTip(), QStringLiteral("Ich fang neu an."));
}

TEST_F(Startup, FirstActivationShowsSplashThenLanguageChoiceWithTheClockRunning) {
  Start();
  bool clockDuringSplash = false;
  bool clockDuringChoice = false;
  // Two steps: the splash is dismissed by a real mouse click, then the language dialog's GermanBtn
  // is pressed.
  ModalScript script({
      Inspect([&](QWidget*) { clockDuringSplash = Main().Timer1().isActive(); },
              [](QWidget* splash) { QTest::mouseClick(splash, Qt::LeftButton); }),
      Inspect([&](QWidget*) { clockDuringChoice = Main().Timer1().isActive(); },
              Click("GermanBtn")),
  });
  Main().ShowFirst();
  ASSERT_TRUE(QTest::qWaitFor([&] { return script.done() && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(script.seen(), (std::vector<std::string>{"Splash", "TongueDlg"}));
  EXPECT_TRUE(clockDuringSplash);
  EXPECT_TRUE(clockDuringChoice);
  // GermanBtn stores language 1, the same value that gives German texts in
  // ReadsSoundAndLanguageFromTheSettings.
  EXPECT_EQ(Tongue, 1);
  // The choice shows at once, not only at the next start.
  EXPECT_EQ(Main().PauseText()->text(),
            QStringLiteral("Spiel angehalten! Linke Maustaste zum weitermachen."));
  EXPECT_FALSE(Main().FirstActivation());

  // Later activations show nothing again.
  Main().Activate();
  // Gives the script's 5 ms polling time to notice any dialog this activation might open.
  QTest::qWait(20);
  EXPECT_EQ(script.seen().size(), 2u);
}

TEST_F(Startup, StoredLanguageSkipsTheChoiceAndClosingTheChoiceKeepsNone) {
  Preset("tongue", "0");
  Start();
  ModalScript script({[](QWidget* splash) { static_cast<TSplash*>(splash)->Click(); }});
  Main().ShowFirst();
  ASSERT_TRUE(QTest::qWaitFor([&] { return script.done() && !QApplication::activeModalWidget(); }));
  // The pause lets a language dialog appear, if one wrongly would, before seen() is checked.
  QTest::qWait(30);
  EXPECT_EQ(script.seen(), (std::vector<std::string>{"Splash"}));
  EXPECT_EQ(Tongue, 0);
}

TEST_F(Startup, LanguageChoiceClosedByItsCloseBoxKeepsMinusOne) {
  Start();
  // The second step closes the language dialog without choosing, so no language is set.
  ModalScript script({[](QWidget* splash) { static_cast<TSplash*>(splash)->Click(); }, CloseBox()});
  Main().ShowFirst();
  ASSERT_TRUE(QTest::qWaitFor([&] { return script.done() && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(Tongue, -1);
  EXPECT_EQ(Main().StartBtn()->toolTip(), QStringLiteral("I start again."));
}

TEST_F(Startup, SplashClosesAtItsOwnTimerTick) {
  Preset("tongue", "1");
  TProgram& program = Start();
  // A 50 ms interval lets the splash close itself; the script's only step does nothing.
  program.Splash()->Timer1()->setInterval(50);
  program.Splash()->Timer1()->start();
  // The empty step still counts, so done() turns true once the splash has been seen.
  ModalScript script({[](QWidget*) {}});  // left to the splash's timer
  Main().ShowFirst();
  ASSERT_TRUE(QTest::qWaitFor([&] { return script.done() && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(script.seen(), (std::vector<std::string>{"Splash"}));
  EXPECT_FALSE(program.Splash()->isVisible());
  // 2 is the result the splash gives when it closes itself, as ShowModal returns in
  // ClosedWhileBeingShownDoesNotWaitForever.
  EXPECT_EQ(program.Splash()->result(), 2);
  // A tick on the hidden splash changes nothing.
  program.Splash()->Click();
  EXPECT_FALSE(program.Splash()->isVisible());
}

TEST_F(Startup, StoredPlacementIsRestoredKeptOnTheDesktopOrCentredByTheOuterFrame) {
  Preset("tongue", "0");
  Preset("MainForm", "200,0,1,40,30,540,396");
  TProgram& program = Start();
  program.Splash()->Timer1()->setInterval(1);
  Main().ShowFirst();
  // The stored value's fourth and fifth fields come back as the frame's top-left corner.
  EXPECT_EQ(Main().frameGeometry().topLeft(), QPoint(40, 30));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !QApplication::activeModalWidget() && !Main().FirstActivation(); }));
  program_.reset();

  // A value with a field too few is not used, so the window is centred instead.
  Preset("MainForm", "200,0,1,40,30,540");  // six fields
  TProgram& again = Start();
  again.Splash()->Timer1()->setInterval(1);
  Main().ShowFirst();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centred by its outer size, frame included, though the frame is known only once shown.
  const QRect frame = Main().frameGeometry();
  ASSERT_NE(frame.size(), Main().size()) << "the platform draws no frame to test with";
  // For example, an 800 by 600 screen and a 510 by 390 frame give a top-left of (145, 105).
  EXPECT_EQ(frame.topLeft(), QPoint((screen.width() - frame.width()) / 2,
                                    (screen.height() - frame.height()) / 2));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !QApplication::activeModalWidget() && !Main().FirstActivation(); }));
  program_.reset();

  // Beyond the bottom-right corner: the whole frame is pulled back onto the desktop.
  Preset("MainForm", "200,0,1,5000,4000,5500,4400");
  TProgram& third = Start();
  third.Splash()->Timer1()->setInterval(1);
  Main().ShowFirst();
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  // The frame's bottom-right corner is moved onto the desktop's own corner.
  EXPECT_EQ(Main().frameGeometry().bottomRight(), desktop.bottomRight());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !QApplication::activeModalWidget() && !Main().FirstActivation(); }));
}

// Any visible piece of the show effect.
bool ShowEffectOnScreen() {
  // Every top-level widget is checked, since the effect's pieces may be several separate windows.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("ShowEffect") && w->isVisible()) return true;
  }
  return false;
}

TEST_F(Startup, ShowEffectEndsBeforeTheSplashAndLeavesNothingBehind) {
  Preset("tongue", "0");
  Start();
  // Makes the effect run on this platform as well; it is turned off right after ShowFirst so later
  // tests do not run it.
  TMainForm::RunShowEffectEverywhere(true);
  bool effectDuringSplash = true;
  ModalScript script({Inspect([&](QWidget*) { effectDuringSplash = ShowEffectOnScreen(); },
                              [](QWidget* splash) { static_cast<TSplash*>(splash)->Click(); })});
  Main().ShowFirst();
  TMainForm::RunShowEffectEverywhere(false);
  // The effect has ended when the first showing returns; nothing of it stays.
  EXPECT_FALSE(ShowEffectOnScreen());
  ASSERT_TRUE(QTest::qWaitFor([&] { return script.done() && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(script.seen(), (std::vector<std::string>{"Splash"}));
  EXPECT_FALSE(effectDuringSplash);
  EXPECT_FALSE(ShowEffectOnScreen());
}

TEST_F(Startup, AStoreErrorAtStartIsShownOverTheWindowWithTheClockStopped) {
  // A folder where the settings file should be: every read fails.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(settingsPath_)));
  bool mainVisible = false;
  bool clockRunning = true;
  QString message;
  QWidget* parent = nullptr;
  // Three steps answer, in order, the error box, the splash and the language dialog, which is
  // closed without a choice.
  ModalScript script({
      Inspect(
          [&](QWidget* box) {
            mainVisible = Main().isVisible();
            clockRunning = Main().Timer1().isActive();
            parent = box->parentWidget();
            // qt_msgbox_label is the object name QMessageBox gives its text label.
            message = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
          },
          [](QWidget* box) { static_cast<QDialog*>(box)->accept(); }),
      [](QWidget* splash) { static_cast<TSplash*>(splash)->Click(); },
      CloseBox(),
  });
  // The script exists before Start, so any dialog opened while the program is built would be seen.
  Start();
  // Nothing is shown while the program is being built.
  EXPECT_TRUE(script.seen().empty());
  Main().ShowFirst();
  ASSERT_TRUE(QTest::qWaitFor([&] { return script.done() && !QApplication::activeModalWidget(); }));
  // The error box comes first, ahead of the splash, because it is seen before the splash at index
  // 1.
  ASSERT_EQ(script.seen().size(), 3u);
  EXPECT_EQ(script.seen()[1], "Splash");
  EXPECT_TRUE(mainVisible);
  EXPECT_EQ(parent, &Main());
  EXPECT_FALSE(clockRunning);
  EXPECT_TRUE(message.startsWith(QStringLiteral("Ungültiger Datentyp für '"))) << message.toStdString();
  // Once read, the game goes on.
  EXPECT_TRUE(Main().Timer1().isActive());
}

TEST_F(Startup, AMinimiseReportedOnlyThroughTheWindowStatePauses) {
  // Wayland: Qt's own decoration asks for the minimise through the window's state, and the
  // widget never reads as minimised.
  Preset("tongue", "0");
  Start();
  ModalScript script({[](QWidget* splash) { static_cast<TSplash*>(splash)->Click(); }});
  Main().ShowFirst();
  ASSERT_TRUE(QTest::qWaitFor([&] { return script.done() && !QApplication::activeModalWidget(); }));
  ASSERT_FALSE(Main().game().state().paused);
  // The signal is emitted by hand, so only the window's state reports the minimise.
  emit Main().windowHandle()->windowStateChanged(Qt::WindowMinimized);
  EXPECT_FALSE(Main().isMinimized());
  EXPECT_TRUE(Main().game().state().paused);
  EXPECT_TRUE(Main().PauseText()->isVisible());
}

}  // namespace
}  // namespace morvane::test

namespace morvane::test {
namespace {

// Closes the splash the moment it is shown, as a tick falling due then would.
class CloseOnShow : public QObject {
 public:
  // Returning false lets the show event still reach the splash after it has been told to close.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show) static_cast<TSplash*>(watched)->Click();
    return false;
  }
};

TEST(Splash, ClosedWhileBeingShownDoesNotWaitForever) {
  TSplash splash;
  CloseOnShow closer;
  splash.installEventFilter(&closer);
  // If ShowModal never returns, the guard fails the test after two seconds and shows and closes
  // the splash so the run can go on.
  QTimer guard;  // a hang would otherwise stall the whole run
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &splash, [&] {
    ADD_FAILURE() << "the splash was still waiting";
    splash.removeEventFilter(&closer);
    splash.show();
    splash.Click();
  });
  guard.start(2000);
  // The splash closed during its own showing, yet ShowModal still returns 2, the result it gives
  // when it closes itself.
  EXPECT_EQ(splash.ShowModal(), 2);
  EXPECT_FALSE(splash.isVisible());
}

}  // namespace
}  // namespace morvane::test
