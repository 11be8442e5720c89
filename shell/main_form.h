// TMainForm: the main window. It owns the game, the board and its view, the clock Timer1,
// the sound bank and the help layer, and answers the game core's outward calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QLabel>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "core/game.h"
#include "core/outward.h"
#include "core/random.h"
#include "presentation/board.h"
#include "presentation/board_view.h"
#include "presentation/column_cursor.h"
#include "presentation/pacer.h"
#include "presentation/sound_bank.h"
#include "presentation/sprite_sheets.h"
#include "shell/game_clock.h"

class QFrame;
class QShortcut;
class QToolButton;

namespace morvane {

class FramePlacer;
class SettingsStore;
class THookHelpSystem;
class TLinkLabel;
class TSplash;
class TEndGameDlg;
class TGiveUpDlg;
class THighscoreDlg;
class TInfoDialog;
class TTongueDlg;
class TGameOverDlg;
class TKeyboard;

// A label that reports a left click (the pause notice resumes the game like the board).
class TClickLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool pressed_ = false;
};

// The windows the main window opens; they are created after it, so they are handed over
// once they exist.
struct ShellDialogs {
  TSplash* splash = nullptr;
  TEndGameDlg* endGame = nullptr;
  TGiveUpDlg* giveUp = nullptr;
  THighscoreDlg* highscore = nullptr;
  TInfoDialog* info = nullptr;
  TTongueDlg* tongue = nullptr;
  TGameOverDlg* gameOver = nullptr;
};

class TMainForm : public QWidget, public Outward {
  Q_OBJECT

 public:
  // Builds the window and runs FormCreate: settings, help layer, texts and the first game,
  // whose clock runs from here on. `programDir` is the executable's folder.
  TMainForm(SettingsStore& ini, const QString& programDir);
  ~TMainForm() override;

  void AttachDialogs(const ShellDialogs& dialogs);
  // With a maker the dialogs are made only when first needed, or just after the window first
  // came on screen, so that making them never holds up its first appearance.
  void SetDialogMaker(std::function<void()> make) { makeDialogs_ = std::move(make); }
  // Makes the dialogs now if they are still to be made.
  void MakeDialogs();

  // The first showing: stored placement (or centred), the show effect on X11, and the first
  // activation (splash, language choice) once the event loop runs.
  void ShowFirst();

  // Outward: the game core's calls.
  void DrawParcel(int x, int y, int code) override;
  void DrawSlot(int column, int slot) override;
  void DrawVanishFrame(int k, int x, int y) override;
  void DrawPicture() override;
  void DrawStatus() override;
  void Paint() override;
  void PlayClip(int n) override;
  void WaitMs(int ms) override;
  void SetTimer1Enabled(bool enabled) override;
  void ShowPauseText(bool visible) override;
  void ShowNextLevelLabel(bool visible) override;
  void ShowGameOver() override;
  bool ConfirmRestart() override;
  void EnterHighscore(std::int32_t score) override;

  // Handlers.
  void Activate();
  bool CloseQuery();
  void Leave();
  void ExitBtnClick();
  void highscore();
  void info();
  void rules();
  void PelmoraBtnClick();
  void TongueBtnClick();
  void Restart();
  void Pause();
  void Timer();
  // Hints and notices in the language of `Tongue`, then the status line.
  void ApplyLanguage();
  // Runs the language dialog modally (no texts applied).
  void ChooseLanguage();
  // Opens the sound bank (once; later calls do nothing); the device opens beside the game and
  // clips play once it is ready. The first showing calls it when the window is on screen.
  void OpenSounds();

  // Shows a settings failure in the standard error box, at most once per user action. One
  // found while the program starts waits until the main window is up.
  void ReportStoreError(const std::string& message);

  // The show effect runs on X11 only; tests turn it on for any platform.
  static void RunShowEffectEverywhere(bool on);

  // Parts, for the program's wiring and for tests.
  Game& game() { return game_; }
  GameClock& Timer1() { return timer1_; }
  BoardView* box() const { return box_; }
  ColumnCursor& cursor() { return cursor_; }
  TKeyboard& keyboard() { return *keyboard_; }
  Board& board() { return board_; }
  QFrame* Panel1() const { return panel1_; }
  TClickLabel* PauseText() const { return pauseText_; }
  QLabel* Nextlevellabel() const { return nextLevelLabel_; }
  TLinkLabel* TavrixLabel() const { return tavrixLabel_; }
  QToolButton* StartBtn() const { return startBtn_; }
  QToolButton* PauseBtn() const { return pauseBtn_; }
  QToolButton* Soundbtn() const { return soundBtn_; }
  QToolButton* HighScoreBtn() const { return highScoreBtn_; }
  QToolButton* ExitBtn() const { return exitBtn_; }
  QToolButton* TongueBtn() const { return tongueBtn_; }
  QToolButton* RulesBtn() const { return rulesBtn_; }
  QToolButton* InfoBtn() const { return infoBtn_; }
  QToolButton* PelmoraBtn() const { return pelmoraBtn_; }
  THookHelpSystem* HelpSystem() const { return helpSystem_.get(); }
  const QString& ProgramDir() const { return programDir_; }
  bool FirstActivation() const { return firstActivation_; }
  // The "MainForm" text for the window as it stands.
  std::string PlacementText() const;
  // True where windows cannot place themselves (Wayland): the position is neither restored
  // nor stored there (the size and the show state are).
  static bool CompositorPlacesWindows();

  // Full screen on and off (F11), keeping a maximised window maximised underneath.
  void ToggleFullScreen();

 signals:
  // The close sequence has finished; the program ends.
  void Finished();
  // Once, just after the first showing came on screen: the time for what the first frame
  // does not need.
  void OnScreen();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  const ShellDialogs& Dialogs();
  void AwaitFirstFrame();
  void CameOnScreen();
  void BuildLayout();
  void FormCreate();
  QToolButton* AddToolButton(int left, int width, const char* picture, QSize pictureSize);
  // Runs a game handler; a close or minimise that arrives meanwhile waits until it returns.
  void RunAction(const std::function<void()>& action);
  void AfterAction();
  void PauseForMinimise();
  void Minimised();
  void RestorePlacement();
  // Window sizing (window_modes.cpp): the toolbar across the top, the box below it, the
  // notices over the board at its scale; the keys F11 and Escape.
  void LayoutChildren();
  void PlaceNotices();
  void InstallWindowKeys();
  void RememberNormalFrame();
  // Once the window manager has framed the window, the stored outer size is met exactly.
  void MeetRestoredOuterSize();
  void WaitUntilFramed();
  void ShowEffect();
  void ShowStartupError();
  // The store's error from the read just made, if any.
  void ReportLoadError();
  void BeginUserAction() { errorShown_ = false; }

  static constexpr int kToolbarHeight = 33;

  SettingsStore& ini_;
  QString programDir_;
  bool firstActivation_ = true;

  SeededRandom random_{0};
  Game game_;
  SpriteSheets sheets_;
  Board board_;

  QFrame* panel1_ = nullptr;
  QToolButton* startBtn_ = nullptr;
  QToolButton* pauseBtn_ = nullptr;
  QToolButton* soundBtn_ = nullptr;
  QToolButton* highScoreBtn_ = nullptr;
  QToolButton* exitBtn_ = nullptr;
  QToolButton* tongueBtn_ = nullptr;
  QToolButton* rulesBtn_ = nullptr;
  QToolButton* infoBtn_ = nullptr;
  QToolButton* pelmoraBtn_ = nullptr;
  BoardView* box_ = nullptr;
  ColumnCursor cursor_{game_.state()};
  std::unique_ptr<TKeyboard> keyboard_;
  TClickLabel* pauseText_ = nullptr;
  QLabel* nextLevelLabel_ = nullptr;
  TLinkLabel* tavrixLabel_ = nullptr;
  GameClock timer1_;

  std::unique_ptr<Pacer> pacer_;
  std::unique_ptr<SoundBank> sounds_;
  std::unique_ptr<THookHelpSystem> helpSystem_;
  ShellDialogs dialogs_;
  std::function<void()> makeDialogs_;

  int actionDepth_ = 0;
  bool pendingClose_ = false;
  bool pendingPause_ = false;
  bool inCloseQuery_ = false;
  bool closed_ = false;
  bool errorShown_ = false;
  bool shownOnce_ = false;
  bool awaitingFirstFrame_ = false;
  bool onScreen_ = false;
  bool makingDialogs_ = false;
  bool activateWhenOnScreen_ = false;
  // From the first showing until the show effect has ended: no activation handling yet.
  bool startingUp_ = false;
  // Until the first activation, store errors are kept here instead of shown.
  std::string startupError_;
  FramePlacer* placer_ = nullptr;
  QRect normalFrame_;
  // The latest normal frame and when it was seen: a window manager may resize a window it
  // maximises before saying so, and such a frame must not become the normal one.
  QRect recentNormalFrame_;
  qint64 recentNormalFrameAt_ = 0;
  QSize restoredOuter_;  // stored outer size still waiting for the frame to be known
  QShortcut* leaveFullScreenKey_ = nullptr;
};

}  // namespace morvane
