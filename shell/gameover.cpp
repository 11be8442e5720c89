/*
 * Builds the fixed-size game-over message box: a bevel, the program icon, a label whose text is
 * set in the current language, and a single default OK button that returns kResultOk.
 */
#include "shell/gameover.h"

#include <QLabel>
#include <QPushButton>

#include "shell/tongdlg.h"

namespace morvane {

TGameOverDlg::TGameOverDlg(QWidget* mainForm) : TShellDialog(mainForm, 261, 103) {
  setObjectName(QStringLiteral("GameOverDlg"));
  setWindowTitle(QStringLiteral("Morvane"));
  setFont(DialogFont(11, true));
  AddBevel(QRect(8, 8, 245, 49));
  AddIconImage(QRect(16, 16, 32, 32));
  label1_ = new QLabel(this);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->move(88, 28);
  okBtn_ = AddButton(QRect(92, 68, 77, 27), ":/buttons/ok.png", kResultOk);
  okBtn_->setObjectName(QStringLiteral("OKBtn"));
  okBtn_->setText(QStringLiteral("OK"));
  okBtn_->setDefault(true);
  okBtn_->setFocus();
}

void TGameOverDlg::ApplyTexts() {
  label1_->setText(Say(texts::kGameOver));
  // The label is never given a size, so it grows to fit whichever text was just set.
  label1_->adjustSize();
}

}  // namespace morvane
