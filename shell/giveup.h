// The restart confirmation: Yes (6) abandons the running game.
#pragma once

#include "shell/dialog_base.h"

namespace morvane {

class TGiveUpDlg : public TQuestionDlg {
  Q_OBJECT

 public:
  explicit TGiveUpDlg(QWidget* mainForm);
};

}  // namespace morvane
