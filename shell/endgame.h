// The quit confirmation: the program closes only on Yes (6).
#pragma once

#include "shell/dialog_base.h"

namespace morvane {

class TEndGameDlg : public TQuestionDlg {
  Q_OBJECT

 public:
  explicit TEndGameDlg(QWidget* mainForm);
};

}  // namespace morvane
