/*
 * Builds the quit question dialog, with its text placed in a fixed rectangle.
 */
#include "shell/endgame.h"

#include "shell/tongdlg.h"

namespace morvane {

TEndGameDlg::TEndGameDlg(QWidget* mainForm)
    : TQuestionDlg(mainForm, QRect(72, 20, 153, 29), texts::kQuitQuestion) {
  setObjectName(QStringLiteral("EndGameDlg"));
}

}  // namespace morvane
