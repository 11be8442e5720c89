// The program's windows: created once, hidden, in their fixed order, and destroyed at the end
// with the settings store released last.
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
  TSplash* Splash() const { return splash_; }
  TEndGameDlg* EndGameDlg() const { return endGameDlg_; }
  TGiveUpDlg* GiveUpDlg() const { return giveUpDlg_; }
  THighscoreDlg* HighscoreDlg() const { return highscoreDlg_; }
  TInfoDialog* InfoDialog() const { return infoDialog_; }
  TTongueDlg* TongueDlg() const { return tongueDlg_; }
  TGameOverDlg* GameOverDlg() const { return gameOverDlg_; }

  // Object names of the windows in the order they were created.
  const std::vector<QString>& CreationOrder() const { return creationOrder_; }

 private:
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
