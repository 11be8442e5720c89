// The program's windows: created once, hidden, in their fixed order (the main window first,
// the dialogs once it is on screen or first needed), and destroyed at the end with the
// settings store released last.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QString>

namespace morvane {

class SettingsStore;
class TMainForm;
class TSplash;
class TEndGameDlg;
class TGiveUpDlg;
class THighscoreDlg;
class TInfoDialog;
class TTongueDlg;
class TGameOverDlg;

class TProgram {
 public:
  // `settingsPath` is the settings file; `programDir` the executable's folder.
  TProgram(const std::string& settingsPath, const QString& programDir);
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  SettingsStore& ini() { return *ini_; }
  TMainForm* MainForm() const { return mainForm_.get(); }
  // The dialogs, made first if they are still to be made.
  TSplash* Splash() { return Made(splash_); }
  TEndGameDlg* EndGameDlg() { return Made(endGameDlg_); }
  TGiveUpDlg* GiveUpDlg() { return Made(giveUpDlg_); }
  THighscoreDlg* HighscoreDlg() { return Made(highscoreDlg_); }
  TInfoDialog* InfoDialog() { return Made(infoDialog_); }
  TTongueDlg* TongueDlg() { return Made(tongueDlg_); }
  TGameOverDlg* GameOverDlg() { return Made(gameOverDlg_); }

  // Object names of the windows made so far, in the order they were made.
  const std::vector<QString>& CreationOrder() const { return creationOrder_; }

 private:
  void MakeDialogs();
  void EnsureDialogs();
  template <typename Dialog>
  Dialog* Made(Dialog*& dialog) {
    EnsureDialogs();
    return dialog;
  }

  std::unique_ptr<SettingsStore> ini_;
  std::unique_ptr<TMainForm> mainForm_;
  std::unique_ptr<TSplash> splashOwner_;
  TSplash* splash_ = nullptr;
  TEndGameDlg* endGameDlg_ = nullptr;
  TGiveUpDlg* giveUpDlg_ = nullptr;
  THighscoreDlg* highscoreDlg_ = nullptr;
  TInfoDialog* infoDialog_ = nullptr;
  TTongueDlg* tongueDlg_ = nullptr;
  TGameOverDlg* gameOverDlg_ = nullptr;
  std::vector<QString> creationOrder_;
};

}  // namespace morvane
