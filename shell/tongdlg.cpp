/*
 * Holds the language flag, turns a TextPair into text for a language, and builds the choice
 * dialog. Say picks German only for 1, so the unset -1 and 0 both give English. Each button stores
 * its language in Tongue before closing with OK, so callers read Tongue once the dialog returns.
 */
#include "shell/tongdlg.h"

#include <QLabel>
#include <QPushButton>

namespace morvane {

std::int32_t Tongue = -1;

// For example, Say(kYes, -1) and Say(kYes, 0) give "Yes", and Say(kYes, 1) gives "Ja".
QString Say(const TextPair& text, std::int32_t tongue) {
  return QString::fromUtf8(tongue == 1 ? text.german : text.english);
}

QString Say(const TextPair& text) {
  return Say(text, Tongue);
}

TTongueDlg::TTongueDlg(QWidget* mainForm) : TShellDialog(mainForm, 320, 91) {
  setObjectName(QStringLiteral("TongueDlg"));
  setWindowTitle(QString::fromLatin1(kProgramCaption));
  AddBevel(QRect(8, 8, 305, 77));

  auto* image4 = new QLabel(this);
  image4->setGeometry(28, 28, 37, 37);
  image4->setAlignment(Qt::AlignCenter);
  image4->setPixmap(ProgramIconPixmap(32));

  // Each caption is written in its own language, whatever is chosen now.
  // The buttons set the flag first, then close with OK.
  englishBtn_ = AddButton(QRect(84, 16, 221, 27), ":/buttons/english.png", 0);
  englishBtn_->setText(QStringLiteral("I speak english."));
  englishBtn_->setObjectName(QStringLiteral("EnglishBtn"));
  germanBtn_ = AddButton(QRect(84, 48, 221, 27), ":/buttons/german.png", 0);
  germanBtn_->setText(QStringLiteral("Ich spreche deutsch."));
  germanBtn_->setObjectName(QStringLiteral("GermanBtn"));
  connect(englishBtn_, &QPushButton::clicked, this, &TTongueDlg::EnglishBtnClick);
  connect(germanBtn_, &QPushButton::clicked, this, &TTongueDlg::GermanBtnClick);
  englishBtn_->setFocus();
  setTabOrder(englishBtn_, germanBtn_);
}

void TTongueDlg::EnglishBtnClick() {
  Tongue = 0;
  done(kResultOk);
}

void TTongueDlg::GermanBtnClick() {
  Tongue = 1;
  done(kResultOk);
}

}  // namespace morvane
