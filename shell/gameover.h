// The game-over message; its result is not read.
#pragma once

#include "shell/dialog_base.h"

namespace morvane {

class TGameOverDlg : public TShellDialog {
  Q_OBJECT

 public:
  explicit TGameOverDlg(QWidget* mainForm);

  QLabel* Label1() const { return label1_; }
  QPushButton* OKBtn() const { return okBtn_; }

 protected:
  void ApplyTexts() override;

 private:
  QLabel* label1_;
  QPushButton* okBtn_;
};

}  // namespace morvane
