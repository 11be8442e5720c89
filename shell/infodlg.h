// The about dialog: name, version, the maker's addresses and a language button that
// switches the language while the dialog stays open.
#pragma once

#include <functional>

#include "shell/dialog_base.h"

namespace morvane {

class TLinkLabel;

// The maker's addresses (placeholders of the example domains).
inline constexpr const char* kMakerMail = "mail@example.com";
inline constexpr const char* kMakerHomeCaption = "www.example.org";
inline constexpr const char* kMakerHomePage = "https://www.example.org/";

class TInfoDialog : public TShellDialog {
  Q_OBJECT

 public:
  // `chooseLanguage` runs the language dialog modally; `languageChanged` applies the
  // main window's texts afterwards.
  TInfoDialog(QWidget* mainForm, std::function<void()> chooseLanguage,
              std::function<void()> languageChanged);

  QPushButton* TongBtn() const { return tongBtn_; }
  QPushButton* OKBtn() const { return okBtn_; }
  TLinkLabel* MailLabel() const { return mailLabel_; }
  TLinkLabel* TavrixUrl() const { return tavrixUrl_; }

 protected:
  void ApplyTexts() override;

 private:
  void TongBtnClick();

  std::function<void()> chooseLanguage_;
  std::function<void()> languageChanged_;
  QPushButton* tongBtn_;
  QPushButton* okBtn_;
  TLinkLabel* mailLabel_;
  TLinkLabel* tavrixUrl_;
};

}  // namespace morvane
