/*
 * Builds and runs the high-score dialog. Create lays out fixed-pixel controls and reads the
 * remembered player name once. ShowModal reloads the ten rows from the settings store at every
 * opening; in mode 1 it ranks the new score into them and opens the name field over that row.
 * okClick applies clearing and the typed name, and when this opening's load failed it reloads and
 * re-ranks before storing. Activate places the dialog over the main window and sets its texts from
 * the language value; event and showEvent call it, and an event filter lets the clear label tick
 * the box.
 */
#include "persistence/highscor.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

#include "persistence/chiffre.h"
#include "persistence/placement.h"
#include "presentation/chrome_pictures.h"

#ifdef MORVANE_HAVE_ASSETS
#include "assets/morvane_assets.h"
#endif

namespace morvane {

namespace {

constexpr int kClientWidth = 360;
constexpr int kClientHeight = 329;

// Passes the string's own size, so the text is not cut at an embedded zero byte.
QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A sunken one-pixel box with no content, used only as the groove drawn around a group of
// controls.
QFrame* MakeEdge(QWidget* parent, int x, int y, int w, int h) {
  auto* edge = new QFrame(parent);
  edge->setFrameStyle(QFrame::Box | QFrame::Sunken);
  edge->setLineWidth(1);
  edge->setGeometry(x, y, w, h);
  return edge;
}

// Sized in pixels rather than points so the text fits the fixed layout; the style hint picks a
// sans-serif fallback when the family is not installed.
QFont PixelFont(const char* family, int pixels, bool bold) {
  QFont font(QString::fromLatin1(family));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

}  // namespace

// tongue is held by reference, so the referenced value must outlive the dialog; all child widgets
// are built here, before any ShowModal.
THighscoreDlg::THighscoreDlg(SettingsStore& store, QWidget* mainForm, const std::int32_t& tongue,
                             ErrorSink errorSink)
    : QDialog(mainForm),
      store_(store),
      mainForm_(mainForm),
      tongue_(tongue),
      errorSink_(std::move(errorSink)) {
  Create();
}

void THighscoreDlg::Create() {
#ifdef MORVANE_HAVE_ASSETS
  InitAssets();
#endif
  setObjectName(QStringLiteral("HighscoreDlg"));
  // Sizes are pixels on purpose: the table is drawn for this one size.
  setFixedSize(kClientWidth, kClientHeight);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(PixelFont("DejaVu Sans", 11, false));
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);

  LMDDrawEdge1 = MakeEdge(this, 4, 4, 353, 229);
  LMDDrawEdge2 = MakeEdge(this, 4, 236, 117, 89);
  Image1 = new TChromeLabel(QStringLiteral(":/pictures/highscore.png"), this);  // empty if missing
  Image1->setGeometry(12, 244, 101, 77);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LMDDrawEdge3 = MakeEdge(this, 124, 236, 233, 21);

  ClearBox = new QCheckBox(this);
  ClearBox->setGeometry(128, 240, 14, 13);
  clearlabel = new QLabel(this);
  clearlabel->setGeometry(148, 240, 201, 13);
  clearlabel->setTextFormat(Qt::PlainText);
  clearlabel->installEventFilter(this);  // a click on the text ticks the box, as players expect

  CancelBtn = new QPushButton(ChromeIcon(QStringLiteral(":/buttons/cancel.png")), QString(), this);
  CancelBtn->setGeometry(192, 296, 78, 27);
  // With auto-default off here and OK as the default button, Enter anywhere, the name field
  // included, triggers OK.
  CancelBtn->setAutoDefault(false);
  OKBtn =
      new QPushButton(ChromeIcon(QStringLiteral(":/buttons/ok.png")), QStringLiteral("OK"), this);
  OKBtn->setGeometry(276, 296, 77, 27);
  OKBtn->setDefault(true);
  // okClick runs before accept, while the dialog is still up; Cancel and the close box go straight
  // to reject and store nothing.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    okClick();
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(56, 152, 121, 20);
  Edit1->setFrame(false);
  Edit1->setFont(PixelFont("Arial", 13, true));
  QPalette editPal = Edit1->palette();
  editPal.setColor(QPalette::Base, QColor(192, 192, 192));
  editPal.setColor(QPalette::Text, Qt::red);
  Edit1->setPalette(editPal);
  Edit1->setAutoFillBackground(true);
  // Click focus keeps Tab out of the field; ShowModal gives it focus itself when a new entry is
  // being named.
  Edit1->setFocusPolicy(Qt::ClickFocus);
  Edit1->hide();
  Edit1->setEnabled(false);

  // Read only once per dialog; later openings reuse playerName_, which okClick keeps up to date. A
  // failed read still yields the default name and is reported on the next line.
  playerName_ = HighscoreTable::LoadPlayerName(store_);
  if (!store_.lastError().empty() && errorSink_) errorSink_(store_.lastError());
  Edit1->setText(FromUtf8(playerName_));

  const QFont rowFont = PixelFont("Arial", 13, true);
  // Row i sits at y = 15 + 21 * i: row 9 starts at 204 and ends at 225, inside the first edge,
  // which ends at 233. Names such as "num3" let a row's labels be found by name.
  const auto makeRowLabel = [&](const char* prefix, int i, int left, int width, Qt::Alignment align,
                                const QString& text) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(prefix) + QString::number(i));
    label->setGeometry(left, 15 + 21 * i, width, 21);
    label->setFont(rowFont);
    label->setTextFormat(Qt::PlainText);  // names are never markup
    label->setAlignment(align | Qt::AlignTop);
    label->setText(text);
    return label;
  };
  for (int i = 0; i < HighscoreTable::kRows; ++i) {
    numLabels[i] = makeRowLabel("num", i, 20, 40, Qt::AlignRight,
                                QString::number(i + 1) + QStringLiteral(".   "));
  }
  for (int i = 0; i < HighscoreTable::kRows; ++i) {
    plaLabels[i] = makeRowLabel("pla", i, 60, 190, Qt::AlignLeft, QString());
  }
  for (int i = 0; i < HighscoreTable::kRows; ++i) {
    // Score labels show "0" until ShowModal fills every row through ShowRow.
    scoLabels[i] = makeRowLabel("sco", i, 250, 90, Qt::AlignRight, QStringLiteral("0"));
  }
  Edit1->raise();  // above the name labels it covers
}

// Callers pass a row in 0..kRows-1.
void THighscoreDlg::ShowRow(int row) {
  plaLabels[row]->setText(FromUtf8(table_.row(row).name));
  scoLabels[row]->setText(QString::number(table_.row(row).score));
}

int THighscoreDlg::ShowModal(std::int32_t score, int mode) {
  // Every opening starts from the same state: box unticked, name field hidden, no entry row.
  ClearBox->setChecked(false);
  Edit1->hide();
  Edit1->setEnabled(false);
  OKBtn->setFocus();
  entryRow_ = -1;

  std::string error;
  // On failure table_ holds defaults for the unreadable rows and rowsLoaded_ stays false, which
  // okClick checks before it stores anything.
  rowsLoaded_ = table_.Load(store_, RowCipher, &error);
  if (!rowsLoaded_ && errorSink_) errorSink_(error);
  entryScore_ = score;
  // Rank places the row at once under the remembered name. A score must beat the row it displaces:
  // 0 against a table of default rows (all 0) gives -1 and no entry.
  if (mode == 1) entryRow_ = table_.Rank(score, playerName_);
  for (int i = 0; i < HighscoreTable::kRows; ++i) ShowRow(i);

  if (mode == 1 && entryRow_ >= 0) {
    // The field covers that row's name label exactly: same left edge and width, at the row's y.
    Edit1->setGeometry(60, 15 + 21 * entryRow_, 190, 15);
    Edit1->show();
    Edit1->setEnabled(true);
    Edit1->setText(FromUtf8(playerName_));
    Edit1->selectAll();  // typing replaces the prefilled name
    Edit1->setFocus();
  }
  // exec gives Accepted only through OK; Cancel, Esc and the close box all map to 2.
  return exec() == QDialog::Accepted ? 1 : 2;
}

void THighscoreDlg::okClick() {
  // Clearing runs first and drops the pending entry, so the typed name is not written into a
  // cleared row; the remembered name becomes kClearedPlayerName.
  if (ClearBox->isChecked()) {
    table_.Clear();
    for (int i = 0; i < HighscoreTable::kRows; ++i) ShowRow(i);
    playerName_ = kClearedPlayerName;
    Edit1->setText(FromUtf8(playerName_));
    entryRow_ = -1;
  }
  if (entryRow_ >= 0) {
    // The typed text replaces the name Rank put in the row; toStdString yields UTF-8.
    playerName_ = Edit1->text().toStdString();
    table_.SetName(entryRow_, playerName_);
    ShowRow(entryRow_);
  }
  Edit1->hide();
  // A ticked box replaces all rows anyway, so only an unticked box with a failed load needs the
  // reread.
  if (!ClearBox->isChecked() && !rowsLoaded_) {
    // The rows on show stand in for ones that could not be read: take the
    // stored ones now, or store nothing.
    HighscoreTable stored;
    // Still unreadable: a write error for kPlayerKey is reported and nothing is stored; the dialog
    // closes all the same, since accept follows okClick.
    if (!stored.Load(store_, RowCipher)) {
      if (errorSink_) errorSink_(SettingsStore::WriteError(kPlayerKey));
      return;
    }
    // The score is ranked again into the fresh rows under the name just typed, so its row may
    // differ from the one shown, or be -1 when it no longer beats the last row.
    if (entryRow_ >= 0) entryRow_ = stored.Rank(entryScore_, playerName_);
    table_ = stored;
    rowsLoaded_ = true;
    for (int i = 0; i < HighscoreTable::kRows; ++i) ShowRow(i);
  }
  // One update for the name and all rows: a failure can never leave half a table.
  if (!table_.Store(store_, RowCipher, playerName_) && errorSink_) errorSink_(store_.lastError());
}

void THighscoreDlg::Activate() {
  if (mainForm_) {
    // Before the first show the dialog's own frame is unknown; the main
    // window's decorations are the best estimate of it.
    const QRect frame = mainForm_->frameGeometry();
    // The decoration sizes are the main window's frame minus its client area. For example, a frame
    // of 816x639 around an 800x600 client gives 16x39, so the dialog's frame is taken as 376x368.
    const QSize margins = frame.size() - mainForm_->size();
    const WindowPos pos = PlaceOverMainForm({frame.x(), frame.y(), frame.width(), frame.height()},
                                            mainForm_->height(), kClientWidth + margins.width(),
                                            kClientHeight + margins.height());
    move(pos.left, pos.top);
  }
  // Only 1 selects German; every other value gives English.
  const bool german = tongue_ == 1;
  setWindowTitle(german ? QStringLiteral("Morvane - Bestenliste")
                        : QStringLiteral("Morvane - Highscore"));
  clearlabel->setText(german ? QString::fromUtf8("Alle Einträge löschen.")
                             : QStringLiteral("Clear all entries."));
  CancelBtn->setText(german ? QStringLiteral("Abbruch") : QStringLiteral("Cancel"));
  // The box and the field carry no text of their own for a screen reader to say.
  ClearBox->setAccessibleName(clearlabel->text());
  Edit1->setAccessibleName(german ? QStringLiteral("Dein Name") : QStringLiteral("Your name"));
}

bool THighscoreDlg::event(QEvent* event) {
  // Every activation places it again, like the other dialogs.
  if (event->type() == QEvent::WindowActivate) Activate();
  return QDialog::event(event);
}

void THighscoreDlg::showEvent(QShowEvent* event) {
  // Placed before the window maps, so it never appears elsewhere first.
  if (!event->spontaneous()) Activate();
  QDialog::showEvent(event);
}

bool THighscoreDlg::eventFilter(QObject* watched, QEvent* event) {
  // Only a left-button release on the label toggles; returning true keeps the label from handling
  // it too.
  if (watched == clearlabel && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    ClearBox->toggle();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace morvane
