// The toolbar's actions, the clock around the dialogs, the close sequence and the languages.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "modal_script.h"
#include "persistence/highscor.h"
#include "persistence/placement.h"
#include "shell/infodlg.h"
#include "shell/tongdlg.h"
#include "shell_fixture.h"

namespace morvane::test {
namespace {

using Toolbar = ShellTest;

// Answers the high-score dialog after checking the row it offers for the new score.
ModalScript::Answer HighscoreEntry(int* entryRow) {
  // The lambda keeps only the pointer, so the int it points to must outlive the script's run.
  // Tests start it at -2, so reading 0 afterwards proves this answer really ran.
  return [entryRow](QWidget* dialog) {
    // The cast takes for granted that the dialog being answered is the high-score dialog, so this
    // answer must sit at that dialog's place in the script's order.
    auto* highscore = static_cast<THighscoreDlg*>(dialog);
    *entryRow = highscore->EntryRow();
    // Cancel leaves without entering a name; only the row the dialog offered for the new score
    // matters here.
    highscore->CancelBtn->click();
  };
}

// Closes the high-score dialog with OK, for tests that only need it answered.
ModalScript::Answer HighscoreOk() {
  return [](QWidget* dialog) { static_cast<THighscoreDlg*>(dialog)->OKBtn->click(); };
}

// Four cases on one board. Level 4 with score 0 restarts at once. With 120 points the give-up
// question comes first: Cancel keeps level, score and clock. OK offers the score to the high-score
// dialog and then restarts. After game over there is no question, even with points.
TEST_F(Toolbar, RestartAsksOnlyWhileAGameWithPointsRuns) {
  Start();
  GameState& state = Main().game().mutableState();

  state.level = 4;
  state.score = 0;
  {
    ModalScript script({});
    Main().StartBtn()->click();
    // An empty seen() shows that no dialog opened at all.
    EXPECT_TRUE(script.seen().empty());
    EXPECT_EQ(state.level, 1);
  }

  state.level = 4;
  state.score = 120;
  {
    ModalScript script({Click("CancelBtn")});
    Main().StartBtn()->click();
    EXPECT_EQ(script.seen(), (std::vector<std::string>{"GiveUpDlg"}));
    EXPECT_EQ(state.level, 4);
    EXPECT_EQ(state.score, 120);
    // Refusing the restart must leave the clock running; it is not left stopped by the question.
    EXPECT_TRUE(Main().Timer1().isActive());
  }

  int entryRow = -2;
  {
    ModalScript script({Click("OKBtn"), HighscoreEntry(&entryRow)});
    Main().StartBtn()->click();
    EXPECT_EQ(script.seen(), (std::vector<std::string>{"GiveUpDlg", "HighscoreDlg"}));
    // The score of 120 is offered the top row, row 0.
    EXPECT_EQ(entryRow, 0);
    EXPECT_EQ(state.level, 1);
    EXPECT_EQ(state.score, 0);
    EXPECT_TRUE(Main().Timer1().isActive());
  }

  state.level = 4;
  state.score = 120;
  // Points alone do not bring the question; a finished game restarts silently and clears gameOver.
  state.gameOver = true;
  {
    ModalScript script({});
    Main().StartBtn()->click();
    EXPECT_TRUE(script.seen().empty());
    EXPECT_EQ(state.level, 1);
    EXPECT_FALSE(state.gameOver);
  }
}

TEST_F(Toolbar, QuitRefusedKeepsTheGameGoing) {
  Start();
  Main().show();
  Main().game().mutableState().score = 30;
  QSignalSpy finished(&Main(), &TMainForm::Finished);
  // Both the Cancel button and the window's close box count as a refusal; each loop round opens
  // the end-game question once.
  for (auto answer : {Click("CancelBtn"), CloseBox()}) {
    ModalScript script({answer});
    Main().ExitBtn()->click();
    EXPECT_EQ(script.seen(), (std::vector<std::string>{"EndGameDlg"}));
  }
  EXPECT_TRUE(Main().isVisible());
  EXPECT_TRUE(Main().Timer1().isActive());
  EXPECT_EQ(finished.count(), 0);
  // Because every quit was refused, no settings were written, so the language key was never
  // stored.
  EXPECT_EQ(Stored("tongue"), "<missing>");
}

TEST_F(Toolbar, QuitWithPointsOffersTheScoreThenStoresTheSettings) {
  Preset("tongue", "5");  // kept as it is, shown as English
  Start();
  Main().move(70, 60);
  Main().show();
  // Turns the sound off, so the stored "sound" value must read "0".
  Main().Soundbtn()->click();  // sound off
  Main().game().mutableState().score = 30;
  QSignalSpy finished(&Main(), &TMainForm::Finished);
  int entryRow = -2;
  ModalScript script({Click("OKBtn"), HighscoreEntry(&entryRow)});
  // close() returns true once the quit is confirmed. The end-game question comes first, then the
  // high-score offer for the 30 points.
  EXPECT_TRUE(Main().close());
  EXPECT_EQ(script.seen(), (std::vector<std::string>{"EndGameDlg", "HighscoreDlg"}));
  EXPECT_EQ(entryRow, 0);
  EXPECT_EQ(finished.count(), 1);
  EXPECT_FALSE(Main().Timer1().isActive());
  EXPECT_EQ(Stored("sound"), "0");
  EXPECT_EQ(Stored("tongue"), "5");
  const auto placement = ParseMainForm(Stored("MainForm"));
  ASSERT_TRUE(placement.has_value()) << Stored("MainForm");
  EXPECT_EQ(placement->left, Main().frameGeometry().left());
  EXPECT_EQ(placement->top, Main().frameGeometry().top());
  // The stored right edge minus the left edge gives the frame's width, so the stored rectangle has
  // an exclusive right edge measured on the outer frame.
  EXPECT_EQ(placement->right - placement->left, Main().frameGeometry().width());
}

TEST_F(Toolbar, QuitAfterGameOverOnlyConfirms) {
  Start();
  Main().show();
  Main().game().mutableState().score = 30;
  Main().game().mutableState().gameOver = true;
  ModalScript script({Click("OKBtn")});
  EXPECT_TRUE(Main().close());
  EXPECT_EQ(script.seen(), (std::vector<std::string>{"EndGameDlg"}));
  // With no language preset and no choice made, the stored value is expected to be "-1".
  EXPECT_EQ(Stored("tongue"), "-1");
}

TEST_F(Toolbar, StoreFailureIsShownOnceAndTheProgramStillCloses) {
  // A file where the settings folder should be: nothing can be written.
  QFile blocker(dir_.filePath(QStringLiteral("config")));
  // Creating the file makes writing under "config" impossible, so saving the settings must fail.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Start();
  Main().show();
  QSignalSpy finished(&Main(), &TMainForm::Finished);
  QString message;
  ModalScript script(
      {Click("OKBtn"), Inspect(
                           [&](QWidget* box) {
                             // Reads the text of a QMessageBox through its label's object name.
                             // The second modal is the box that reports the failed store.
                             message =
                                 box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
                           },
                           [](QWidget* box) { static_cast<QDialog*>(box)->accept(); })});
  EXPECT_TRUE(Main().close());
  // Exactly two modals open: the quit question and one error box. The program still emits Finished
  // once.
  EXPECT_EQ(script.seen().size(), 2u);
  EXPECT_FALSE(message.isEmpty());
  EXPECT_EQ(finished.count(), 1);
}

// Two rounds. While a game runs, the clock is stopped during both dialogs. After game over it
// keeps running. In both rounds it is running again afterwards.
TEST_F(Toolbar, HighscoreAndInfoStopTheClockOnlyWhileAGameRuns) {
  Start();
  for (bool over : {false, true}) {
    Main().game().mutableState().gameOver = over;
    // Each round starts from a running clock, so the first round's result cannot carry over into
    // the second.
    Main().SetTimer1Enabled(true);
    // Both flags start at the opposite of the expected value, so the check fails if the Inspect
    // never ran.
    bool duringHighscore = !over;
    bool duringInfo = !over;
    ModalScript script(
        {Inspect([&](QWidget*) { duringHighscore = Main().Timer1().isActive(); }, HighscoreOk()),
         Inspect([&](QWidget*) { duringInfo = Main().Timer1().isActive(); }, Click("OKBtn"))});
    Main().HighScoreBtn()->click();
    Main().InfoBtn()->click();
    EXPECT_EQ(script.seen(), (std::vector<std::string>{"HighscoreDlg", "InfoDialog"}));
    EXPECT_EQ(duringHighscore, over) << "game over: " << over;
    EXPECT_EQ(duringInfo, over) << "game over: " << over;
    EXPECT_TRUE(Main().Timer1().isActive());
  }
}

// Gathers eleven texts in the same order as kGerman and kEnglish; the vectors compare element by
// element, so that order must stay in step.
struct MainTexts {
  std::vector<QString> texts;
  explicit MainTexts(TMainForm& main)
      : texts{
            main.StartBtn()->toolTip(), main.RulesBtn()->toolTip(),     main.PauseBtn()->toolTip(),
            main.Soundbtn()->toolTip(), main.HighScoreBtn()->toolTip(), main.ExitBtn()->toolTip(),
            main.InfoBtn()->toolTip(),  main.PelmoraBtn()->toolTip(),   main.TongueBtn()->toolTip(),
            main.PauseText()->text(),   main.Nextlevellabel()->text()} {}
};

// The language button's tooltip is written in the other language: in German mode it reads in
// English.
const std::vector<QString> kGerman{
    QStringLiteral("Ich fang neu an."),
    QStringLiteral("Worum geht's da eigentlich?"),
    QStringLiteral("Ich brauch eine kurze Pause."),
    QStringLiteral("Die Geräusche mag ich nicht immer."),
    QStringLiteral("Wer sind die Besten?"),
    QStringLiteral("Ich hab genug!"),
    QStringLiteral("Wer hat diese Spiele nur verbrochen?"),
    QStringLiteral("Hurra, es gibt noch mehr Pelmora."),
    QStringLiteral("I don't speak german."),
    QStringLiteral("Spiel angehalten! Linke Maustaste zum weitermachen."),
    QStringLiteral("Nächste Stufe!")};
const std::vector<QString> kEnglish{
    QStringLiteral("I start again."),
    QStringLiteral("What's to do here?"),
    QStringLiteral("I need a break."),
    QStringLiteral("I dont like the sound always."),
    QStringLiteral("Who are the best?"),
    QStringLiteral("I have enough!"),
    QStringLiteral("Who did these PELMORA?"),
    QStringLiteral("Hurrah, there are more PELMORA."),
    QStringLiteral("Ich spreche nicht englisch."),
    QStringLiteral("Game paused! Press left mouse button to continue."),
    QStringLiteral("Next level!")};

// The status line's caption area of the board, as pixels.
std::vector<std::uint32_t> CaptionPixels(TMainForm& main) {
  // Takes 150 × 60 = 9000 pixels from x 350–499 and y 20–79 of the board surface, enough to see
  // whether the captions were drawn again.
  std::vector<std::uint32_t> pixels;
  const Surface& s = main.board().surface();
  for (int y = 20; y < 80; ++y) {
    for (int x = 350; x < 500; ++x) pixels.push_back(s.Pixel(x, y));
  }
  return pixels;
}

// German must change both the widget texts and the drawn captions. Going back to English must give
// exactly the same pixels, which shows the drawing depends only on the language.
TEST_F(Toolbar, LanguageButtonSwitchesEveryMainWindowText) {
  Start();
  EXPECT_EQ(MainTexts(Main()).texts, kEnglish);
  const auto englishCaptions = CaptionPixels(Main());
  {
    ModalScript script({Click("GermanBtn")});
    Main().TongueBtn()->click();
    EXPECT_EQ(script.seen(), (std::vector<std::string>{"TongueDlg"}));
  }
  // The global Tongue reads 1 for German and 0 for English.
  EXPECT_EQ(Tongue, 1);
  EXPECT_EQ(MainTexts(Main()).texts, kGerman);
  EXPECT_NE(CaptionPixels(Main()), englishCaptions);
  {
    ModalScript script({Click("EnglishBtn")});
    Main().TongueBtn()->click();
  }
  EXPECT_EQ(Tongue, 0);
  EXPECT_EQ(MainTexts(Main()).texts, kEnglish);
  EXPECT_EQ(CaptionPixels(Main()), englishCaptions);
}

TEST_F(Toolbar, AboutDialogSwitchesLanguageWhileItStaysOpen) {
  Preset("tongue", "0");
  Start();
  QString caption, button;
  std::vector<QString> mainTexts;
  bool stillOpen = false;
  // The first answer runs while the info dialog is open. Its TongBtn click opens the language
  // dialog, which the second entry answers before that click returns.
  ModalScript script({
      [&](QWidget* dialog) {
        auto* info = static_cast<TInfoDialog*>(dialog);
        EXPECT_EQ(info->windowTitle(), QStringLiteral("Info about ..."));
        EXPECT_EQ(info->TongBtn()->text(), QStringLiteral("Tongue"));
        // The click blocks until the language dialog is closed by Click("GermanBtn").
        info->TongBtn()->click();  // the language dialog opens over it
        caption = info->windowTitle();
        button = info->TongBtn()->text();
        mainTexts = MainTexts(Main()).texts;
        stillOpen = info->isVisible();
        // The info dialog is closed only after its caption, button and the main texts were read,
        // so the test sees them translated while it was still showing.
        info->OKBtn()->click();
      },
      Click("GermanBtn"),
  });
  Main().InfoBtn()->click();
  EXPECT_EQ(script.seen(), (std::vector<std::string>{"InfoDialog", "TongueDlg"}));
  EXPECT_EQ(caption, QStringLiteral("Info über ..."));
  EXPECT_EQ(button, QStringLiteral("Sprache"));
  EXPECT_EQ(mainTexts, kGerman);
  EXPECT_TRUE(stillOpen);
}

TEST_F(Toolbar, MinimisingPausesARunningGame) {
  Start();
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  Main().showMinimized();
  // Minimising is reported through events, so the test waits up to 2000 ms for the pause to show
  // up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Main().game().state().paused; }, 2000));
  EXPECT_TRUE(Main().PauseText()->isVisibleTo(&Main()));
  // A click on the notice resumes, as on the board.
  Main().showNormal();
  // The window is restored first, so the pause notice can receive the click.
  QTest::mouseClick(Main().PauseText(), Qt::LeftButton);
  EXPECT_FALSE(Main().game().state().paused);
  EXPECT_FALSE(Main().PauseText()->isVisibleTo(&Main()));
}

// A board whose next move (column 1 onto column 0) clears a triple with its animation.
void SetUpTriple(TMainForm& main) {
  // Column 0 holds 2, 1, 1 at indices 1–3 and column 1 holds one 1. Dropping that 1 onto column 0
  // makes three 1s, and clearing them leaves a count of 1.
  GameState& state = main.game().mutableState();
  state.columns = {};
  state.counts = {};
  state.columns[0][1] = 2;
  state.columns[0][2] = 1;
  state.columns[0][3] = 1;
  state.counts[0] = 3;
  state.columns[1][1] = 1;
  state.counts[1] = 1;
  state.tilesLeft = state.tileCount;
  // The state was edited directly, so the board is repainted to match it.
  main.Paint();
}

TEST_F(Toolbar, CloseDuringAnAnimationWaitsUntilTheActionHasReturned) {
  Start();
  Main().show();
  SetUpTriple(Main());
  GameState& state = Main().game().mutableState();
  int countAtQuestion = -1;
  ModalScript script(
      {Inspect([&](QWidget*) { countAtQuestion = state.counts[0]; }, Click("CancelBtn"))});
  // The press at x 140 picks up column 1's tile, which sets held to 1.
  emit Main().box()->pressed(MouseButton::Left, 140, 100);
  ASSERT_EQ(state.held, 1);
  // The close is queued before the release, so it fires from the event loop that runs while the
  // animation waits inside released().
  QTimer::singleShot(1, &Main(), [this] { Main().close(); });
  emit Main().box()->released(60, 100);  // the triple's animation waits
  // If the quit question had opened inside the animation, seen() would already be non-empty when
  // released() returned.
  EXPECT_TRUE(script.seen().empty()) << "the question came inside the animation";
  ASSERT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 2000));
  // The question comes only after the triple was cleared: column 0 already holds its single
  // remaining tile.
  EXPECT_EQ(countAtQuestion, 1);
  EXPECT_TRUE(Main().isVisible());
}

TEST_F(Toolbar, MinimiseDuringAnAnimationPausesAfterIt) {
  Start();
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  SetUpTriple(Main());
  GameState& state = Main().game().mutableState();
  bool pausedInside = false;
  emit Main().box()->pressed(MouseButton::Left, 140, 100);
  // Minimises from inside the animation and samples the pause flag 20 ms later, while the
  // animation is still running.
  QTimer::singleShot(1, &Main(), [&] {
    Main().showMinimized();
    QTimer::singleShot(20, &Main(), [&] { pausedInside = state.paused; });
  });
  emit Main().box()->released(60, 100);
  EXPECT_FALSE(pausedInside);
  EXPECT_EQ(state.counts[0], 1);  // the triple was cleared in full
  // The pause holds as soon as released() returns, after the triple was fully cleared.
  EXPECT_TRUE(state.paused);
}

}  // namespace
}  // namespace morvane::test
