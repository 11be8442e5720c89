#include "shell/program.h"

#include "persistence/highscor.h"
#include "persistence/settings_store.h"
#include "shell/dialog_base.h"
#include "shell/endgame.h"
#include "shell/frame_placer.h"
#include "shell/gameover.h"
#include "shell/giveup.h"
#include "shell/infodlg.h"
#include "shell/main_form.h"
#include "shell/splasher.h"
#include "shell/tongdlg.h"

namespace morvane {

TProgram::TProgram(const std::string& settingsPath, const QString& programDir)
    : ini_(std::make_unique<SettingsStore>(settingsPath)) {
  // The main window comes first: its creation starts the game, and every dialog may use it
  // (icon, position) from its own creation on. The dialogs follow in their fixed order when
  // first needed or once the window is on screen, whichever comes first.
  mainForm_ = std::make_unique<TMainForm>(*ini_, programDir);
  creationOrder_.push_back(mainForm_->objectName());
  mainForm_->SetDialogMaker([this] { MakeDialogs(); });
}

void TProgram::EnsureDialogs() {
  mainForm_->MakeDialogs();
}

void TProgram::MakeDialogs() {
  TMainForm* main = mainForm_.get();
  // The splash belongs to no window: it is centred on the screen, not over the game.
  splashOwner_ = std::make_unique<TSplash>();
  splash_ = splashOwner_.get();
  creationOrder_.push_back(splash_->objectName());
  // The dialogs are children of the main window, so window managers keep them above it.
  endGameDlg_ = new TEndGameDlg(main);
  creationOrder_.push_back(endGameDlg_->objectName());
  giveUpDlg_ = new TGiveUpDlg(main);
  creationOrder_.push_back(giveUpDlg_->objectName());
  highscoreDlg_ = new THighscoreDlg(
      *ini_, main, Tongue, [main](const std::string& message) { main->ReportStoreError(message); });
  highscoreDlg_->setObjectName(QStringLiteral("HighscoreDlg"));
  // It places itself by a guess of its frame, which is off until the window manager has
  // framed it once; the shell puts its outer frame where the rule says.
  auto* placer = new FramePlacer(highscoreDlg_, [main](const QSize& outer) {
    return DialogPlacement(main->frameGeometry(), main->height(), outer).topLeft();
  });
  placer->PlaceAtEveryActivation();
  creationOrder_.push_back(highscoreDlg_->objectName());
  infoDialog_ = new TInfoDialog(
      main, [main] { main->ChooseLanguage(); }, [main] { main->ApplyLanguage(); });
  creationOrder_.push_back(infoDialog_->objectName());
  tongueDlg_ = new TTongueDlg(main);
  creationOrder_.push_back(tongueDlg_->objectName());
  gameOverDlg_ = new TGameOverDlg(main);
  creationOrder_.push_back(gameOverDlg_->objectName());

  main->AttachDialogs(ShellDialogs{splash_, endGameDlg_, giveUpDlg_, highscoreDlg_, infoDialog_,
                                   tongueDlg_, gameOverDlg_});
}

TProgram::~TProgram() {
  if (mainForm_ != nullptr) {
    mainForm_->SetDialogMaker(nullptr);
    mainForm_->AttachDialogs(ShellDialogs{});
  }
  // Dialogs first, the main window after them, the settings store last.
  delete gameOverDlg_;
  delete tongueDlg_;
  delete infoDialog_;
  delete highscoreDlg_;
  delete giveUpDlg_;
  delete endGameDlg_;
  splashOwner_.reset();
  mainForm_.reset();
  ini_.reset();
}

}  // namespace morvane
