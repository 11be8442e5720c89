/*
 * Provides pixel-sized fonts, the program icon and the dialog placement rule. It also defines
 * TShellDialog, a fixed-size modal dialog that re-places itself over the main form and calls
 * ApplyTexts when it is shown and at every activation. TQuestionDlg builds a question layout on
 * it, with a bold label and Yes and No buttons; their texts are only filled in by ApplyTexts.
 */
#include "shell/dialog_base.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "persistence/placement.h"
#include "presentation/chrome_pictures.h"
#include "shell/frame_placer.h"

namespace morvane {

namespace {

// The families are tried in order; the size is in pixels, so it does not follow the screen's DPI.
QFont PixelFont(const QStringList& families, int pixels, bool bold) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

}  // namespace

QFont ArialFont(int pixels, bool bold) {
  // Liberation Sans has Arial's metrics, so texts measured for Arial still fit.
  return PixelFont(
      {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")},
      pixels, bold);
}

QFont DialogFont(int pixels, bool bold) {
  return PixelFont({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}, pixels,
                   bold);
}

QPixmap ProgramIconPixmap(int size) {
  const QIcon icon = QApplication::windowIcon();
  // With no application icon set, this returns a null pixmap and the icon label stays blank.
  return icon.isNull() ? QPixmap() : icon.pixmap(size, size);
}

QRect DialogPlacement(const QRect& mainFrame, int mainClientHeight, const QSize& dialog) {
  const ScreenRect frame{mainFrame.left(), mainFrame.top(), mainFrame.width(), mainFrame.height()};
  // The dialog keeps its own size; only its top-left comes from the shared rule.
  const WindowPos pos =
      morvane::PlaceOverMainForm(frame, mainClientHeight, dialog.width(), dialog.height());
  return QRect(QPoint(pos.left, pos.top), dialog);
}

TShellDialog::TShellDialog(QWidget* mainForm, int clientWidth, int clientHeight)
    : QDialog(mainForm, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint),
      mainForm_(mainForm) {
  setFont(DialogFont());
  // Minimum and maximum become equal, which is what the compositor guard checks for on Show.
  setFixedSize(clientWidth, clientHeight);
  setModal(true);
  if (mainForm_ != nullptr) {
    // The placer asks the lambda for the top-left of a given outer size; without a main form no
    // placer exists and PlaceOverMainForm does nothing.
    placer_ = new FramePlacer(this, [this](const QSize& outer) {
      return DialogPlacement(mainForm_->frameGeometry(), mainForm_->height(), outer).topLeft();
    });
  }
}

void TShellDialog::PlaceOverMainForm() {
  if (placer_ != nullptr) placer_->Place();
}

void TShellDialog::FormActivate() {
  PlaceOverMainForm();
  ApplyTexts();
}

bool TShellDialog::event(QEvent* e) {
  // The event is still passed on, so QDialog's own activation handling runs after the re-placing.
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(e);
}

void TShellDialog::showEvent(QShowEvent* e) {
  // Before the window maps, so it appears in place and in the current language.
  if (!e->spontaneous()) FormActivate();
  QDialog::showEvent(e);
}

void TShellDialog::keyPressEvent(QKeyEvent* e) {
  // The Escape is swallowed here, so QDialog never turns it into reject() for dialogs without a
  // Cancel-kind button.
  if (e->key() == Qt::Key_Escape && !hasCancel_) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TShellDialog::reject() {
  done(kResultCancel);
}

QLabel* TShellDialog::AddBevel(const QRect& r) {
  auto* bevel = new QLabel(this);
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  bevel->setGeometry(r);
  // Lowering the bevel keeps widgets added later drawn above it.
  bevel->lower();
  return bevel;
}

QLabel* TShellDialog::AddIconImage(const QRect& r) {
  auto* image = new QLabel(this);
  image->setGeometry(r);
  image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  image->setPixmap(ProgramIconPixmap(32));
  return image;
}

QPushButton* TShellDialog::AddButton(const QRect& r, const char* glyph, int result) {
  auto* button = new QPushButton(this);
  button->setGeometry(r);
  button->setIcon(ChromeIcon(QString::fromLatin1(glyph)));
  button->setIconSize(QSize(16, 16));
  // A result of 0 leaves the button unconnected.
  if (result != 0) connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
  return button;
}

}  // namespace morvane

#include "shell/tongdlg.h"

namespace morvane {

TQuestionDlg::TQuestionDlg(QWidget* mainForm, const QRect& labelRect, const TextPair& question)
    : TShellDialog(mainForm, 261, 103), question_(question) {
  setWindowTitle(QStringLiteral("Morvane"));
  // This lets Escape reach reject(), which ends the dialog with 2, the same result as No.
  SetHasCancel(true);
  AddBevel(QRect(8, 8, 245, 49));
  AddIconImage(QRect(16, 16, 32, 32));
  label1_ = new QLabel(this);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setGeometry(labelRect);
  label1_->setAlignment(Qt::AlignCenter);
  label1_->setWordWrap(true);
  label1_->setFont(DialogFont(11, true));
  okBtn_ = AddButton(QRect(40, 68, 77, 27), ":/buttons/yes.png", kResultYes);
  okBtn_->setObjectName(QStringLiteral("OKBtn"));
  okBtn_->setDefault(true);
  cancelBtn_ = AddButton(QRect(136, 68, 77, 27), ":/buttons/no.png", kResultCancel);
  cancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
  okBtn_->setFocus();
}

void TQuestionDlg::ApplyTexts() {
  // Texts are set here rather than in the constructor, so each activation picks up the current
  // language.
  label1_->setText(Say(question_));
  okBtn_->setText(Say(texts::kYes));
  cancelBtn_->setText(Say(texts::kNo));
}

}  // namespace morvane
