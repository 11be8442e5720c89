/*
 * Builds the restart question dialog, with its text placed in a fixed rectangle.
 */
#include "shell/giveup.h"

#include "shell/tongdlg.h"

namespace morvane {

TGiveUpDlg::TGiveUpDlg(QWidget* mainForm)
    : TQuestionDlg(mainForm, QRect(56, 20, 189, 26), texts::kRestartQuestion) {
  setObjectName(QStringLiteral("GiveUpDlg"));
}

}  // namespace morvane
