// The high-score dialog on the offscreen platform: each test answers the modal
// dialog from inside its event loop, as a player would.
#include "persistence/highscor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <vector>

#include "persistence/chiffre.h"
#include "persistence/placement.h"
#include "test_folder.h"

namespace morvane {
namespace {

using testing::ReadFileText;
using testing::TestFolder;

// Each test gets a fresh fixture: the main window shown at a fixed place, a store at the default
// settings path, and a dialog built over them whose error sink appends each message to errors_, so
// tests can compare the exact list of reports.
class persistence_dialog : public ::testing::Test {
 protected:
  // Recreate runs last, so the dialog is built over a main window that already has its geometry
  // and is shown.
  persistence_dialog() {
    mainForm_.setGeometry(200, 150, 500, 366);
    mainForm_.show();
    Recreate();
  }

  // As at program start, after the settings the test prepared.
  void Recreate() {
    // The sink lambda captures this, so errors_ collects messages from any dialog built here;
    // calling Recreate after StoreRows gives a dialog that starts from the prepared settings, as
    // the program would at start.
    dialog_ = std::make_unique<THighscoreDlg>(
        store_, &mainForm_, tongue_, [this](const std::string& m) { errors_.push_back(m); });
  }
  // Resetting in the body destroys the dialog before any member, including mainForm_, its parent,
  // and store_, which it was given.
  ~persistence_dialog() override { dialog_.reset(); }

  // Opens the dialog and runs `answer` once it is up; the answer must close it.
  int Open(std::int32_t score, int mode, std::function<void(THighscoreDlg&)> answer) {
    // A zero-delay single shot with the dialog as context runs the answer from inside the modal
    // loop that ShowModal starts; if the dialog is destroyed first, Qt drops the call.
    QTimer::singleShot(0, dialog_.get(), [this, answer] {
      EXPECT_TRUE(dialog_->isVisible());
      answer(*dialog_);
      // An answer that leaves the dialog open fails the test, and reject ends the modal loop so
      // ShowModal returns instead of hanging.
      if (dialog_->isVisible()) {
        ADD_FAILURE() << "the answer left the dialog open";
        dialog_->reject();
      }
    });
    // Blocks until the dialog closes; in these tests OK returns 1, and Cancel or the close box
    // returns 2.
    return dialog_->ShowModal(score, mode);
  }

  // Writes rows the way the table stores them: each "score,name" text is enciphered with RowCipher
  // under player0, player1 and so on, and the remembered name goes under "player". For example,
  // {500, "A"} becomes player0 = Encipher("500,A"), all in one StoreTexts call to section
  // "common".
  void StoreRows(const std::vector<std::pair<std::int32_t, std::string>>& rows,
                 const std::string& player) {
    std::vector<std::pair<std::string, std::string>> values{{"player", player}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
      values.emplace_back("player" + std::to_string(i),
                          RowCipher.Encipher(std::to_string(rows[i].first) + "," + rows[i].second));
    }
    // A failed ASSERT here only returns from this helper; the calling test goes on.
    ASSERT_TRUE(store_.StoreTexts("common", values));
  }

  // Reads a row back as the table does, deciphering and then decoding; a missing key loads as "",
  // which decodes to the default row.
  HighscoreRow StoredRow(int i) {
    return HighscoreTable::DecodeRow(
        RowCipher.Decipher(store_.LoadText("common", "player" + std::to_string(i), "")));
  }

  // Declared before store_, so the folder is constructed before the store reads DefaultPath() and
  // is destroyed after it.
  TestFolder folder_;
  SettingsStore store_{SettingsStore::DefaultPath()};
  // Language value handed to the dialog; LayoutFontsAndTexts expects 1 to give German texts and 0,
  // -1 and 7 to give English.
  std::int32_t tongue_ = 0;
  std::vector<std::string> errors_;
  QWidget mainForm_;
  std::unique_ptr<THighscoreDlg> dialog_;
};

// With an all-default table, any positive score takes row 0, and the field is prefilled with the
// default name.
TEST_F(persistence_dialog, FirstGameTakesRowZeroAndOkStoresTheTypedName) {
  const int result = Open(120, 1, [](THighscoreDlg& d) {
    EXPECT_EQ(d.EntryRow(), 0);
    EXPECT_TRUE(d.Edit1->isVisible());
    EXPECT_TRUE(d.Edit1->isEnabled());
    EXPECT_EQ(d.Edit1->geometry(), QRect(60, 15, 190, 15));
    EXPECT_EQ(d.Edit1->text(), "Tavrix");
    EXPECT_EQ(d.focusWidget(), d.Edit1);
    EXPECT_EQ(d.scoLabels[0]->text(), "120");
    EXPECT_EQ(d.plaLabels[1]->text(), "Tavrix");
    EXPECT_EQ(d.scoLabels[9]->text(), "0");
    // The comma and quotes check that a name survives the "score,name" row format, since decoding
    // splits only at the first comma.
    d.Edit1->setText(QString::fromUtf8("Zoë, the \"best\""));
    d.OKBtn->click();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(errors_, std::vector<std::string>{});
  EXPECT_EQ(store_.LoadText("common", "player", ""), "Zoë, the \"best\"");
  EXPECT_EQ(StoredRow(0), (HighscoreRow{"Zoë, the \"best\"", 120}));
  // The untouched rows are written too, as default rows.
  for (int i = 1; i < 10; ++i) EXPECT_EQ(StoredRow(i), (HighscoreRow{"Tavrix", 0})) << i;
  EXPECT_EQ(dialog_->PlayerName(), "Zoë, the \"best\"");
  EXPECT_FALSE(dialog_->Edit1->isVisible());

  // The next entry is prefilled with that name, and Enter in the field means OK.
  Open(50, 1, [](THighscoreDlg& d) {
    // 50 is below the 120 stored by the first opening, so it ranks at row 1.
    EXPECT_EQ(d.EntryRow(), 1);
    EXPECT_EQ(d.Edit1->text(), QString::fromUtf8("Zoë, the \"best\""));
    d.Edit1->setText("");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return in the field acts as OK; an empty name is stored as empty and is not replaced by the
    // default, so "player" reads "" rather than "unset".
    QApplication::sendEvent(d.Edit1, &enter);
  });
  EXPECT_EQ(StoredRow(1), (HighscoreRow{"", 50}));
  EXPECT_EQ(store_.LoadText("common", "player", "unset"), "");
}

TEST_F(persistence_dialog, CancelStoresNothing) {
  // Two equal scores of 300 test the tie rule: a new 300 ranks below both.
  StoreRows({{500, "A"}, {300, "B"}, {300, "C"}, {100, "D"}}, "Remembered");
  const std::string before = ReadFileText(store_.path());
  // A separate dialog built after StoreRows, so it starts from the prepared rows; its error sink
  // is empty.
  THighscoreDlg fresh(store_, &mainForm_, tongue_, {});
  const int result = [&] {
    QTimer::singleShot(0, &fresh, [&fresh] {
      EXPECT_EQ(fresh.EntryRow(), 3);  // below both 300s
      EXPECT_EQ(fresh.plaLabels[4]->text(), "D");
      EXPECT_EQ(fresh.Edit1->text(), "Remembered");
      fresh.Edit1->setText("Someone");
      fresh.CancelBtn->click();
    });
    return fresh.ShowModal(300, 1);
  }();
  EXPECT_EQ(result, 2);
  // The file must be byte-identical after Cancel, whatever was typed.
  EXPECT_EQ(ReadFileText(store_.path()), before);
  EXPECT_EQ(fresh.PlayerName(), "Remembered");

  // The inserted row is gone at the next opening.
  QTimer::singleShot(0, &fresh, [&fresh] {
    EXPECT_EQ(fresh.plaLabels[3]->text(), "D");
    EXPECT_FALSE(fresh.Edit1->isVisible());
    fresh.reject();  // the close box
  });
  // Score 0 in mode 0 only shows the table, with no entry field.
  EXPECT_EQ(fresh.ShowModal(0, 0), 2);
}

TEST_F(persistence_dialog, ClearOptionEmptiesTheTableAndDropsTheNewEntry) {
  StoreRows({{500, "A"}, {300, "B"}}, "Anna");
  Open(400, 1, [](THighscoreDlg& d) {
    // 400 lies between 500 and 300, so it ranks at row 1.
    EXPECT_EQ(d.EntryRow(), 1);
    EXPECT_FALSE(d.ClearBox->isChecked());
    d.Edit1->setText("Typed");
    d.ClearBox->setChecked(true);
    d.OKBtn->click();
  });
  // Ticking Clear before OK stores ten default rows, and the typed entry is not stored.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(StoredRow(i), (HighscoreRow{"Tavrix", 0})) << i;
  // After a clear, "player" and the field hold this fixed name rather than the typed one.
  EXPECT_EQ(store_.LoadText("common", "player", ""), "Vu. Ruzov");
  EXPECT_EQ(dialog_->Edit1->text(), "Vu. Ruzov");
  EXPECT_EQ(dialog_->plaLabels[0]->text(), "Tavrix");

  // The box starts unticked at every opening; the next prefill is the new name.
  Open(10, 1, [](THighscoreDlg& d) {
    EXPECT_FALSE(d.ClearBox->isChecked());
    EXPECT_EQ(d.Edit1->text(), "Vu. Ruzov");
    d.CancelBtn->click();
  });
}

// Opening from the toolbar (mode 0) ranks nothing, but OK writes the rows back unchanged: a comma
// in a name, an empty name and markup all survive.
TEST_F(persistence_dialog, ToolbarOpeningRewritesTheSameRows) {
  StoreRows({{90, "Nine"}, {80, "Smith, John"}, {70, ""}, {60, "<b>bold</b>"}}, "Anna");
  Recreate();
  Open(0, 0, [](THighscoreDlg& d) {
    EXPECT_EQ(d.EntryRow(), -1);
    EXPECT_FALSE(d.Edit1->isVisible());
    EXPECT_EQ(d.focusWidget(), d.OKBtn);
    EXPECT_EQ(d.plaLabels[1]->text(), "Smith, John");
    EXPECT_EQ(d.plaLabels[3]->text(), "<b>bold</b>");
    // Plain-text format makes the markup show literally instead of being rendered.
    EXPECT_EQ(d.plaLabels[3]->textFormat(), Qt::PlainText);
    d.OKBtn->click();
  });
  EXPECT_EQ(StoredRow(0), (HighscoreRow{"Nine", 90}));
  EXPECT_EQ(StoredRow(1), (HighscoreRow{"Smith, John", 80}));
  EXPECT_EQ(StoredRow(2), (HighscoreRow{"", 70}));
  EXPECT_EQ(StoredRow(3), (HighscoreRow{"<b>bold</b>", 60}));
  EXPECT_EQ(StoredRow(4), (HighscoreRow{"Tavrix", 0}));
  EXPECT_EQ(store_.LoadText("common", "player", ""), "Anna");
}

// A score equal to the last row's does not enter the table, so no field appears.
TEST_F(persistence_dialog, ScoreNotBeatingTheLastRowGetsNoField) {
  StoreRows({{90, "a"},
             {80, "b"},
             {70, "c"},
             {60, "d"},
             {50, "e"},
             {40, "f"},
             {30, "g"},
             {20, "h"},
             {10, "i"},
             {5, "j"}},
            "Anna");
  Open(5, 1, [](THighscoreDlg& d) {
    EXPECT_EQ(d.EntryRow(), -1);
    EXPECT_FALSE(d.Edit1->isVisible());
    EXPECT_EQ(d.plaLabels[9]->text(), "j");
    d.CancelBtn->click();
  });
}

TEST_F(persistence_dialog, LayoutFontsAndTexts) {
  THighscoreDlg& d = *dialog_;
  // Fixed sizes and positions of every widget, in pixels relative to the dialog.
  EXPECT_EQ(d.size(), QSize(360, 329));
  EXPECT_EQ(d.LMDDrawEdge1->geometry(), QRect(4, 4, 353, 229));
  EXPECT_EQ(d.LMDDrawEdge2->geometry(), QRect(4, 236, 117, 89));
  EXPECT_EQ(d.Image1->geometry(), QRect(12, 244, 101, 77));
  EXPECT_EQ(d.LMDDrawEdge3->geometry(), QRect(124, 236, 233, 21));
  EXPECT_EQ(d.ClearBox->geometry(), QRect(128, 240, 14, 13));
  EXPECT_EQ(d.clearlabel->geometry(), QRect(148, 240, 201, 13));
  EXPECT_EQ(d.OKBtn->geometry(), QRect(276, 296, 77, 27));
  EXPECT_EQ(d.CancelBtn->geometry(), QRect(192, 296, 78, 27));
  // The picture and glyphs come with the game's resources when they are built in.
  if (QFile::exists(":/pictures/highscore.png")) {
    EXPECT_EQ(d.Image1->pixmap().size(), QSize(100, 75));
    EXPECT_FALSE(d.OKBtn->icon().isNull());
    EXPECT_FALSE(d.CancelBtn->icon().isNull());
  }
  EXPECT_EQ(d.OKBtn->text(), "OK");
  EXPECT_TRUE(d.OKBtn->isDefault());
  EXPECT_EQ(d.font().pixelSize(), 11);
  EXPECT_EQ(d.Edit1->font().pixelSize(), 13);
  EXPECT_TRUE(d.Edit1->font().bold());
  // With click focus only, Tab does not reach the field; it is hidden until an entry opens it.
  EXPECT_EQ(d.Edit1->focusPolicy(), Qt::ClickFocus);
  EXPECT_FALSE(d.Edit1->isVisibleTo(&d));

  for (int i = 0; i < 10; ++i) {
    // Rows are 21 pixels apart from a top of 15; for example, row 9 starts at 15 + 21 * 9 = 204.
    const int top = 15 + 21 * i;
    const QLabel* num = d.findChild<QLabel*>("num" + QString::number(i));
    const QLabel* pla = d.findChild<QLabel*>("pla" + QString::number(i));
    const QLabel* sco = d.findChild<QLabel*>("sco" + QString::number(i));
    ASSERT_TRUE(num && pla && sco);
    EXPECT_EQ(num->geometry(), QRect(20, top, 40, 21));
    EXPECT_EQ(pla->geometry(), QRect(60, top, 190, 21));
    EXPECT_EQ(sco->geometry(), QRect(250, top, 90, 21));
    EXPECT_EQ(num->text(), QString::number(i + 1) + ".   ");
    EXPECT_TRUE(num->alignment() & Qt::AlignRight);
    EXPECT_TRUE(pla->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(sco->alignment() & Qt::AlignRight);
    // Before the first opening: empty names, zero scores.
    EXPECT_EQ(pla->text(), "");
    EXPECT_EQ(sco->text(), "0");
    for (const QLabel* l : {num, pla, sco}) {
      EXPECT_EQ(l->font().pixelSize(), 13);
      EXPECT_TRUE(l->font().bold());
    }
  }

  // The three spaces after the number keep it clear of the name column.
  QImage image(40, 21, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Renders the right-aligned "10.   " into a white 40 by 21 image and records the rightmost
  // non-white column.
  d.numLabels[9]->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  int rightmostInk = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) rightmostInk = x;
    }
  }
  // Ink past column 10 shows the text is pushed right; ink before column 34 shows the trailing
  // spaces keep it off the label's right edge.
  EXPECT_GT(rightmostInk, 10);
  EXPECT_LT(rightmostInk, 34);

  // tongue_ changes without Recreate, and the texts are expected to follow it at each opening; 1
  // gives German and any other value English.
  for (const std::int32_t tongue : {1, 0, -1, 7}) {
    tongue_ = tongue;
    const bool german = tongue == 1;
    Open(0, 0, [german](THighscoreDlg& dlg) {
      EXPECT_EQ(dlg.windowTitle(), german ? "Morvane - Bestenliste" : "Morvane - Highscore");
      EXPECT_EQ(dlg.clearlabel->text(),
                german ? QString::fromUtf8("Alle Einträge löschen.") : "Clear all entries.");
      EXPECT_EQ(dlg.CancelBtn->text(), german ? "Abbruch" : "Cancel");
      dlg.CancelBtn->click();
    });
  }
}

TEST_F(persistence_dialog, PlacedOverTheMainWindowAtEveryActivation) {
  // The second position lies off the left of the screen, so placement is checked with negative
  // coordinates too.
  for (const QPoint at : {QPoint(200, 150), QPoint(-900, 40)}) {
    mainForm_.move(at);
    const QRect frame = mainForm_.frameGeometry();
    // The frame-to-client difference of the main window stands in for the dialog's own frame
    // margins.
    const QSize margins = frame.size() - mainForm_.size();
    // The expected frame position comes from PlaceOverMainForm, given the main window's frame, its
    // client height and the dialog's 360 by 329 size plus those margins.
    const WindowPos expected =
        PlaceOverMainForm({frame.x(), frame.y(), frame.width(), frame.height()}, mainForm_.height(),
                          360 + margins.width(), 329 + margins.height());
    Open(0, 0, [expected](THighscoreDlg& d) {
      EXPECT_EQ(d.frameGeometry().topLeft(), QPoint(expected.left, expected.top));
      // Moving the dialog away and then sending WindowActivate checks that each activation places
      // it again, not only the first showing.
      d.move(0, 0);  // moved by the player: the next activation places it again
      QEvent activate(QEvent::WindowActivate);
      QApplication::sendEvent(&d, &activate);
      EXPECT_EQ(d.frameGeometry().topLeft(), QPoint(expected.left, expected.top));
      d.move(0, 0);
      d.CancelBtn->click();
    });
  }
}

TEST_F(persistence_dialog, ClickOnTheClearTextTicksTheBox) {
  Open(0, 0, [](THighscoreDlg& d) {
    const QPointF at(5, 5);
    // A full press and release at (5, 5) inside the label, which is expected to tick the box as a
    // click on the box itself would.
    QMouseEvent press(QEvent::MouseButtonPress, at, d.clearlabel->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, d.clearlabel->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(d.clearlabel, &press);
    QApplication::sendEvent(d.clearlabel, &release);
    EXPECT_TRUE(d.ClearBox->isChecked());
    d.CancelBtn->click();
  });
}

// Settings failures reach the error sink once per action; the dialog still
// opens and closes, and nothing already stored is lost (OK reads the rows
// again, fails, and stores nothing).
TEST_F(persistence_dialog, StoreFailuresAreReportedOncePerAction) {
  StoreRows({{77, "Kept"}}, "Anna");
  const std::string before = ReadFileText(store_.path());
  // Too large to read: the store neither reads nor replaces it.
  std::filesystem::resize_file(store_.path(), SettingsStore::kMaxFileSize + 1);
  const int result = Open(100, 1, [](THighscoreDlg& d) {
    // The unreadable file reads as default rows, so 100 takes row 0.
    EXPECT_EQ(d.EntryRow(), 0);  // the table reads as defaults
    d.OKBtn->click();
  });
  EXPECT_EQ(result, 1);
  // Exactly two reports: one for the failed read at opening and one for the failed store of
  // "player" at OK.
  EXPECT_EQ(errors_, (std::vector<std::string>{"Ungültiger Datentyp für 'player0'",
                                               "Fehler beim Setzen der Daten für 'player'"}));
  // Truncating back to the original length drops the added zero bytes, and equality then shows the
  // store wrote nothing.
  std::filesystem::resize_file(store_.path(), before.size());
  EXPECT_EQ(ReadFileText(store_.path()), before);
}

// A table that could not be read when the dialog opened shows defaults; those
// must never be stored over the real rows once the file is readable again.
TEST_F(persistence_dialog, RowsThatCouldNotBeReadAreNeverStored) {
  StoreRows({{900, "A"}, {800, "B"}, {700, "C"}}, "Anna");
  std::uintmax_t size = 0;
  // Records the real size before padding the file past the limit, so readable can restore it
  // exactly.
  const auto unreadable = [&] {
    size = std::filesystem::file_size(store_.path());
    std::filesystem::resize_file(store_.path(), SettingsStore::kMaxFileSize + 1);
  };
  const auto readable = [&] { std::filesystem::resize_file(store_.path(), size); };

  // The new entry joins the rows read at OK.
  unreadable();
  // The dialog opens on defaults, but the file is readable again before OK, so OK reads the real
  // rows again and ranks 50 among them, at row 3 below 700.
  Open(50, 1, [&](THighscoreDlg& d) {
    EXPECT_EQ(d.EntryRow(), 0);
    readable();
    d.Edit1->setText("New");
    d.OKBtn->click();
  });
  EXPECT_EQ(StoredRow(0), (HighscoreRow{"A", 900}));
  EXPECT_EQ(StoredRow(2), (HighscoreRow{"C", 700}));
  EXPECT_EQ(StoredRow(3), (HighscoreRow{"New", 50}));
  EXPECT_EQ(StoredRow(4), (HighscoreRow{"Tavrix", 0}));
  EXPECT_EQ(store_.LoadText("common", "player", ""), "New");
  // The shown table is also updated to the rows actually stored.
  EXPECT_EQ(dialog_->plaLabels[3]->text(), "New");

  // From the toolbar, OK keeps the stored rows as they are.
  unreadable();
  // The default rows shown at this opening must not be written over the real rows that OK finds.
  Open(0, 0, [&](THighscoreDlg& d) {
    EXPECT_EQ(d.plaLabels[0]->text(), "Tavrix");
    readable();
    d.OKBtn->click();
  });
  EXPECT_EQ(StoredRow(0), (HighscoreRow{"A", 900}));
  EXPECT_EQ(StoredRow(3), (HighscoreRow{"New", 50}));
  // One message for each failed opening, none for the OKs that succeeded.
  EXPECT_EQ(errors_, std::vector<std::string>(2, "Ungültiger Datentyp für 'player0'"));
}

}  // namespace
}  // namespace morvane

int main(int argc, char** argv) {
  // Test discovery runs this too, without the test's environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The application object must exist before any test builds widgets; the platform is forced to
  // offscreen only when none is set.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
