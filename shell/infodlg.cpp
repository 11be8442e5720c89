/*
 * Builds the about dialog at fixed pixel geometry: a picture, the name and version, the program
 * icon, two link labels for the maker's mail and home page, a language button and OK. The language
 * button runs the caller's chooser, then applies this dialog's texts again before telling the main
 * window, so both show the new language.
 */
#include "shell/infodlg.h"

#include <QLabel>
#include <QPushButton>

#include "presentation/chrome_pictures.h"
#include "shell/hh_funcs.h"
#include "shell/tongdlg.h"

namespace morvane {

namespace {

// Creates a fixed-geometry label owned by the parent; callers keep the pointer only when they name
// the label.
QLabel* AddLabel(QWidget* parent, const QRect& r, const QString& text, Qt::Alignment align) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(r);
  label->setAlignment(align);
  return label;
}

}  // namespace

TInfoDialog::TInfoDialog(QWidget* mainForm, std::function<void()> chooseLanguage,
                         std::function<void()> languageChanged)
    : TShellDialog(mainForm, 309, 322),
      chooseLanguage_(std::move(chooseLanguage)),
      languageChanged_(std::move(languageChanged)) {
  setObjectName(QStringLiteral("InfoDialog"));
  AddBevel(QRect(4, 4, 301, 197));

  auto* image1 = new TChromeLabel(QStringLiteral(":/pictures/about.png"), this);
  image1->setGeometry(8, 8, 101, 77);

  auto* progname = AddLabel(this, QRect(112, 8, 189, 25), QStringLiteral("Morvane"),
                            Qt::AlignLeft | Qt::AlignTop);
  progname->setObjectName(QStringLiteral("progname"));
  progname->setFont(ArialFont(19, true));
  auto* version = AddLabel(this, QRect(112, 32, 189, 13), QStringLiteral("Version  V2.3"),
                           Qt::AlignLeft | Qt::AlignTop);
  version->setObjectName(QStringLiteral("version"));

  auto* image4 = new QLabel(this);
  image4->setGeometry(36, 96, 37, 37);
  image4->setAlignment(Qt::AlignCenter);
  // The 32-pixel icon is centred in a 37-pixel square label.
  image4->setPixmap(ProgramIconPixmap(32));

  AddLabel(this, QRect(44, 155, 62, 21), QStringLiteral("E-Mail:"), Qt::AlignRight | Qt::AlignTop);
  // No jump address: the caption's "@" makes it a mail link.
  mailLabel_ = new TLinkLabel(QString::fromLatin1(kMakerMail), QString(), this);
  mailLabel_->setObjectName(QStringLiteral("LMDSimpleLabel4"));
  mailLabel_->setGeometry(112, 155, 92, 15);
  mailLabel_->adjustSize();  // link labels size to their caption
  AddLabel(this, QRect(21, 174, 85, 21), QStringLiteral("Homepage:"),
           Qt::AlignRight | Qt::AlignTop);
  // The caption shows the bare host while the jump holds the full URL, which LinkAddress prefers
  // because it is not blank.
  tavrixUrl_ = new TLinkLabel(QString::fromLatin1(kMakerHomeCaption),
                              QString::fromLatin1(kMakerHomePage), this);
  tavrixUrl_->setObjectName(QStringLiteral("Tavrix_URL"));
  tavrixUrl_->setGeometry(112, 174, 122, 15);
  tavrixUrl_->adjustSize();

  tongBtn_ = AddButton(QRect(120, 290, 89, 27), ":/buttons/tongue.png", 0);
  tongBtn_->setObjectName(QStringLiteral("TongBtn"));
  connect(tongBtn_, &QPushButton::clicked, this, &TInfoDialog::TongBtnClick);
  okBtn_ = AddButton(QRect(216, 290, 89, 27), ":/buttons/ok.png", kResultOk);
  okBtn_->setObjectName(QStringLiteral("OKBtn"));
  okBtn_->setText(QStringLiteral("OK"));
  okBtn_->setDefault(true);
  okBtn_->setFocus();
}

void TInfoDialog::ApplyTexts() {
  setWindowTitle(Say(texts::kAboutCaption));
  tongBtn_->setText(Say(texts::kTongueButton));
}

// Each callback is optional; an empty one is skipped.
void TInfoDialog::TongBtnClick() {
  if (chooseLanguage_) chooseLanguage_();
  // Applied again here because the dialog stays open through the language switch and would
  // otherwise keep the old caption and button text.
  ApplyTexts();
  if (languageChanged_) languageChanged_();
}

}  // namespace morvane
