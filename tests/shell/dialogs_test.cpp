// The dialogs: placement over the main window, texts per language, answers, and fit.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "modal_script.h"
#include "shell/endgame.h"
#include "shell/gameover.h"
#include "shell/giveup.h"
#include "shell/infodlg.h"
#include "shell/tongdlg.h"
#include "shell_fixture.h"

namespace morvane::test {
namespace {

using Dialogs = ShellTest;

// Runs `dialog` modally with one answer; returns its modal result.
int Answer(QDialog* dialog, ModalScript::Answer answer) {
  // The script lives for the whole exec() call, so its answer is given while the dialog runs
  // modally, and the value returned is whatever that answer made the dialog end with.
  ModalScript script({std::move(answer)});
  return dialog->exec();
}

// The key is clicked on the dialog widget itself rather than on a child control, so the dialog's
// default button and Escape handling decide what happens.
ModalScript::Answer Key(Qt::Key key) {
  return [key](QWidget* dialog) { QTest::keyClick(dialog, key); };
}

// Each confirmation gets the same five answers. Only an explicit Yes, by click or by Return, may
// give 6; Cancel, Escape and the title-bar close box must all give 2.
TEST_F(Dialogs, ConfirmationsAnswerYesWithSixAndEverythingElseWithTwo) {
  TProgram& program = Start();
  // The casts give the initializer list a single element type, since the dialog classes differ.
  for (QDialog* dialog :
       {static_cast<QDialog*>(program.GiveUpDlg()), static_cast<QDialog*>(program.EndGameDlg())}) {
    SCOPED_TRACE(dialog->objectName().toStdString());
    EXPECT_EQ(Answer(dialog, Click("OKBtn")), 6);
    EXPECT_EQ(Answer(dialog, Key(Qt::Key_Return)), 6);  // Yes is the default button
    EXPECT_EQ(Answer(dialog, Click("CancelBtn")), 2);
    EXPECT_EQ(Answer(dialog, Key(Qt::Key_Escape)), 2);
    EXPECT_EQ(Answer(dialog, CloseBox()), 2);
  }
  // The game-over message has no Cancel-kind button: Escape does not end it.
  QDialog* gameOver = program.GameOverDlg();
  // The game-over answer checks, from inside the running dialog, that Escape left it open. It then
  // presses OK, which must end it with 1.
  EXPECT_EQ(Answer(gameOver,
                   [](QWidget* d) {
                     QTest::keyClick(d, Qt::Key_Escape);
                     EXPECT_TRUE(d->isVisible());
                     d->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
                   }),
            1);
  // Closing by the title-bar box still ends the game-over message, with 2 rather than OK's 1.
  EXPECT_EQ(Answer(gameOver, CloseBox()), 2);
}

TEST_F(Dialogs, LanguageDialogSetsTheFlagOnlyByItsButtons) {
  TProgram& program = Start();
  // Neither language button produces 5, so a close that wrongly wrote the flag would show up as a
  // changed value.
  Tongue = 5;
  EXPECT_EQ(Answer(program.TongueDlg(), CloseBox()), 2);
  EXPECT_EQ(Tongue, 5);
  // The German button yields 1 and the English one 0, and each button also ends the dialog with
  // result 1.
  EXPECT_EQ(Answer(program.TongueDlg(), Click("GermanBtn")), 1);
  EXPECT_EQ(Tongue, 1);
  EXPECT_EQ(Answer(program.TongueDlg(), Click("EnglishBtn")), 1);
  EXPECT_EQ(Tongue, 0);
  // The language dialog's title carries the version number; the three dialogs in the texts test
  // expect the bare name instead.
  EXPECT_EQ(program.TongueDlg()->windowTitle(), QStringLiteral("Morvane V2.3"));
  EXPECT_EQ(program.TongueDlg()->EnglishBtn()->text(), QStringLiteral("I speak english."));
  EXPECT_EQ(program.TongueDlg()->GermanBtn()->text(), QStringLiteral("Ich spreche deutsch."));
}

// One row per language value: the texts the give-up, end-game and game-over dialogs and their
// Yes/No buttons must show for it.
struct DialogTexts {
  std::int32_t tongue;
  const char* restart;
  const char* quit;
  const char* yes;
  const char* no;
  const char* gameOver;
};

TEST_F(Dialogs, TextsFollowTheLanguageAtEveryOpening) {
  TProgram& program = Start();
  // The -1 row expects exactly the texts of the 0 row.
  const DialogTexts cases[] = {
      {1, "Willst Du das Spiel wirklich von vorne beginnen?", "Willst Du wirklich schon aufhören?",
       "Ja", "Nein", "Das Spiel ist leider aus!"},
      {0, "Do you really want to start at the beginning?", "Do you really want to go?", "Yes", "No",
       "Sorry, that was it!"},
      {-1, "Do you really want to start at the beginning?", "Do you really want to go?", "Yes",
       "No", "Sorry, that was it!"},
  };
  for (const DialogTexts& c : cases) {
    Tongue = c.tongue;
    SCOPED_TRACE(c.tongue);
    // Each dialog is opened and dismissed once after the language changes, and only then are its
    // labels read, because the texts must be applied at opening.
    Answer(program.GiveUpDlg(), Click("CancelBtn"));
    EXPECT_EQ(program.GiveUpDlg()->Label1()->text(), QString::fromUtf8(c.restart));
    EXPECT_EQ(program.GiveUpDlg()->OKBtn()->text(), QString::fromUtf8(c.yes));
    EXPECT_EQ(program.GiveUpDlg()->CancelBtn()->text(), QString::fromUtf8(c.no));
    Answer(program.EndGameDlg(), Click("CancelBtn"));
    EXPECT_EQ(program.EndGameDlg()->Label1()->text(), QString::fromUtf8(c.quit));
    EXPECT_EQ(program.EndGameDlg()->OKBtn()->text(), QString::fromUtf8(c.yes));
    Answer(program.GameOverDlg(), Click("OKBtn"));
    EXPECT_EQ(program.GameOverDlg()->Label1()->text(), QString::fromUtf8(c.gameOver));
    // All three dialogs share the plain title, with no version number.
    for (QWidget* d : std::initializer_list<QWidget*>{program.GiveUpDlg(), program.EndGameDlg(),
                                                      program.GameOverDlg()}) {
      EXPECT_EQ(d->windowTitle(), QStringLiteral("Morvane"));
    }
  }
}

// True when the text of every label and button fits inside its control.
void ExpectNothingCutOff(QWidget* window) {
  // A label with word wrap is checked by the height it needs at its current width. Any other label
  // is checked by the width of its text, and by the font height with 2 pixels of slack.
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    const QFontMetrics fm(label->font());
    if (label->wordWrap()) {
      EXPECT_LE(label->heightForWidth(label->width()), label->height())
          << label->text().toStdString();
    } else {
      EXPECT_LE(fm.horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
      EXPECT_LE(fm.height(), label->height() + 2) << label->text().toStdString();
    }
  }
  // The required width for a button is text advance plus icon width plus 16. For example, text 60
  // px wide and a 16 px icon need a button at least 92 px wide.
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    // Text, glyph and a little room on either side.
    const int needed = QFontMetrics(button->font()).horizontalAdvance(button->text()) +
                       button->iconSize().width() + 16;
    EXPECT_LE(needed, button->width()) << button->text().toStdString();
  }
}

TEST_F(Dialogs, NoTextIsCutOffInEitherLanguage) {
  TProgram& program = Start();
  for (std::int32_t tongue : {0, 1}) {
    Tongue = tongue;
    SCOPED_TRACE(tongue);
    // The main window is relabelled first, so its pause and next-level labels are measured in the
    // same language as the dialogs.
    Main().ApplyLanguage();
    for (QDialog* dialog :
         {static_cast<QDialog*>(program.GiveUpDlg()), static_cast<QDialog*>(program.EndGameDlg()),
          static_cast<QDialog*>(program.GameOverDlg()), static_cast<QDialog*>(program.InfoDialog()),
          static_cast<QDialog*>(program.TongueDlg())}) {
      SCOPED_TRACE(dialog->objectName().toStdString());
      // Measuring happens inside the answer, while the dialog is shown and laid out. The close
      // then ends exec.
      Answer(dialog, [](QWidget* d) {
        ExpectNothingCutOff(d);
        d->close();
      });
    }
    // The pause text wraps, so it is checked by height; the next-level label is a single line, so
    // it is checked by width.
    QLabel* pause = Main().PauseText();
    EXPECT_LE(pause->heightForWidth(pause->width()), pause->height());
    QLabel* next = Main().Nextlevellabel();
    EXPECT_LE(QFontMetrics(next->font()).horizontalAdvance(next->text()), next->width());
  }
}

TEST_F(Dialogs, EveryDialogIsPlacedOverTheMainWindowAtEachOpening) {
  TProgram& program = Start();
  // The window is shown and waited for until exposed, so frameGeometry includes the platform's
  // frame when the expected positions are computed.
  Main().move(120, 90);
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Also partly off the screen: the dialogs follow without being pulled back.
  for (QPoint at : {QPoint(120, 90), QPoint(screen.right() - 150, screen.bottom() - 60)}) {
    Main().move(at);
    QTest::qWait(20);  // let the platform settle the frame
    for (QDialog* dialog :
         {static_cast<QDialog*>(program.GiveUpDlg()), static_cast<QDialog*>(program.EndGameDlg()),
          static_cast<QDialog*>(program.GameOverDlg()), static_cast<QDialog*>(program.InfoDialog()),
          static_cast<QDialog*>(program.TongueDlg())}) {
      SCOPED_TRACE(dialog->objectName().toStdString());
      QPoint placed, expected;
      // Both frames are read while the dialog is open; comparing after exec returns keeps a failed
      // expectation out of the modal loop.
      Answer(dialog, [&](QWidget* d) {
        const QRect main = Main().frameGeometry();
        const QSize outer = d->frameGeometry().size();
        placed = d->frameGeometry().topLeft();
        // The dialog is centred horizontally on the main frame. Vertically, it is centred on the
        // client area when measured from the frame's bottom. For example, frame top 90, frame
        // height 430, client height 400 and dialog height 150 give 90+430-(400+150)/2 = 245.
        expected = QPoint(main.left() + (main.width() - outer.width()) / 2,
                          main.top() + main.height() - (Main().height() + outer.height()) / 2);
        d->close();
      });
      EXPECT_EQ(placed, expected);
    }
  }
}

}  // namespace
}  // namespace morvane::test
