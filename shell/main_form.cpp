#include "shell/main_form.h"

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QShortcut>
#include <QThread>
#include <QToolButton>
#include <QWindow>

#include "assets/morvane_assets.h"
#include "persistence/chiffre.h"
#include "persistence/highscor.h"
#include "persistence/placement.h"
#include "persistence/settings_store.h"
#include "presentation/chrome_pictures.h"
#include "shell/accessible.h"
#include "shell/dialog_base.h"
#include "shell/endgame.h"
#include "shell/frame_placer.h"
#include "shell/gameover.h"
#include "shell/giveup.h"
#include "shell/hh.h"
#include "shell/hh_funcs.h"
#include "shell/infodlg.h"
#include "shell/keyboard.h"
#include "shell/splasher.h"
#include "shell/tongdlg.h"
#include "shell/window_state.h"

namespace morvane {

namespace {

constexpr const char* kSection = "common";

SpriteSheets LoadSheets() {
  InitAssets();
  return LoadSpriteSheets();
}

ScreenRect ToScreenRect(const QRect& r) {
  return ScreenRect{r.left(), r.top(), r.width(), r.height()};
}

// Waits without handling user input and without keeping the processor busy.
void PauseBriefly(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool& ShowEffectEverywhere() {
  static bool on = false;
  return on;
}

// Calls `then` once, when the window it watches is first on screen.
class ExposureWatch : public QObject {
 public:
  ExposureWatch(QWindow* window, std::function<void()> then, QObject* parent = nullptr)
      : QObject(parent), window_(window), then_(std::move(then)) {
    window->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Expose && window_->isExposed() && then_) {
      window_->removeEventFilter(this);
      const std::function<void()> then = std::move(then_);
      then_ = nullptr;
      then();
    }
    return false;
  }

 private:
  QWindow* window_;
  std::function<void()> then_;
};

// One rectangle of the show effect: a dark and a light line, seen on any background.
class ShowEffectFrame : public QWidget {
 public:
  ShowEffectFrame()
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("ShowEffect"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QColor(48, 48, 48));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QColor(224, 224, 224));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
  }
};

}  // namespace

void TClickLabel::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton;
  e->accept();
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* e) {
  const bool click =
      pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  pressed_ = false;
  e->accept();
  if (click) emit clicked();
}

TMainForm::TMainForm(SettingsStore& ini, const QString& programDir)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      ini_(ini),
      programDir_(programDir),
      game_(*this, random_),
      sheets_(LoadSheets()),
      board_(sheets_, game_.state(), Tongue) {
  setObjectName(QStringLiteral("MainForm"));
  BuildLayout();
  keyboard_ = std::make_unique<TKeyboard>(*this, cursor_);
  FormCreate();
}

TMainForm::~TMainForm() {
  timer1_.stop();
  box_->SetCursor(nullptr);  // the cursor goes before the board's widget
  helpSystem_.reset();
}

QToolButton* TMainForm::AddToolButton(int left, int width, const char* picture, QSize pictureSize) {
  auto* button = new QToolButton(panel1_);
  button->setGeometry(left, 4, width, 25);
  button->setAutoRaise(true);
  // Reached with Tab only: a click leaves the focus on the board, which takes the keys.
  button->setFocusPolicy(Qt::TabFocus);
  button->setIconSize(pictureSize);
  button->setIcon(ChromeIcon(QString::fromLatin1(picture)));
  return button;
}

void TMainForm::BuildLayout() {
  setFont(ArialFont(13, true));
  setAutoFillBackground(true);

  panel1_ = new QFrame(this);
  panel1_->setObjectName(QStringLiteral("Panel1"));
  panel1_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel1_->setGeometry(0, 0, 500, kToolbarHeight);

  startBtn_ = AddToolButton(4, 25, ":/toolbar/start.png", QSize(18, 18));
  pauseBtn_ = AddToolButton(32, 25, ":/toolbar/pause.png", QSize(18, 18));
  soundBtn_ = AddToolButton(60, 25, ":/toolbar/sound.png", QSize(16, 16));
  highScoreBtn_ = AddToolButton(88, 25, ":/toolbar/highscore.png", QSize(18, 18));
  exitBtn_ = AddToolButton(116, 25, ":/toolbar/exit.png", QSize(18, 18));
  tongueBtn_ = AddToolButton(380, 25, ":/toolbar/tongue.png", QSize(15, 15));
  rulesBtn_ = AddToolButton(408, 25, ":/toolbar/rules.png", QSize(18, 18));
  infoBtn_ = AddToolButton(436, 25, ":/toolbar/info.png", QSize(18, 18));
  pelmoraBtn_ = AddToolButton(464, 29, ":/toolbar/pelmora.png", QSize(26, 20));
  startBtn_->setObjectName(QStringLiteral("StartBtn"));
  pauseBtn_->setObjectName(QStringLiteral("PauseBtn"));
  soundBtn_->setObjectName(QStringLiteral("Soundbtn"));
  highScoreBtn_->setObjectName(QStringLiteral("HighScoreBtn"));
  exitBtn_->setObjectName(QStringLiteral("ExitBtn"));
  tongueBtn_->setObjectName(QStringLiteral("TongueBtn"));
  rulesBtn_->setObjectName(QStringLiteral("RulesBtn"));
  infoBtn_->setObjectName(QStringLiteral("InfoBtn"));
  pelmoraBtn_->setObjectName(QStringLiteral("PelmoraBtn"));
  for (QToolButton* button : {tongueBtn_, rulesBtn_, infoBtn_, pelmoraBtn_}) {
    button->setProperty("homeLeft", button->x());
  }

  // The sound picture holds the normal and the greyed loudspeaker side by side.
  const QIcon sound = ChromeStripIcon(QStringLiteral(":/toolbar/sound.png"), QSize(16, 16));
  if (!sound.isNull()) soundBtn_->setIcon(sound);
  soundBtn_->setCheckable(true);

  connect(startBtn_, &QToolButton::clicked, this, &TMainForm::Restart);
  connect(pauseBtn_, &QToolButton::clicked, this, &TMainForm::Pause);
  connect(highScoreBtn_, &QToolButton::clicked, this, &TMainForm::highscore);
  connect(exitBtn_, &QToolButton::clicked, this, &TMainForm::ExitBtnClick);
  connect(tongueBtn_, &QToolButton::clicked, this, &TMainForm::TongueBtnClick);
  connect(rulesBtn_, &QToolButton::clicked, this, &TMainForm::rules);
  connect(infoBtn_, &QToolButton::clicked, this, &TMainForm::info);
  connect(pelmoraBtn_, &QToolButton::clicked, this, &TMainForm::PelmoraBtnClick);

  box_ = new BoardView(board_, this);
  box_->move(0, kToolbarHeight);
  connect(box_, &BoardView::boardGeometryChanged, this, &TMainForm::PlaceNotices);
  box_->SetCursor(&cursor_);
  connect(box_, &BoardView::pressed, this, [this](MouseButton button, int x, int y) {
    RunAction([&] { game_.MouseDown(button, x, y); });
  });
  connect(box_, &BoardView::moved, this,
          [this](int x, int y) { RunAction([&] { game_.MouseMove(x, y); }); });
  connect(box_, &BoardView::released, this,
          [this](int x, int y) { RunAction([&] { game_.boxMouseUp(x, y); }); });
  connect(box_, &BoardView::clicked, this, [this] { RunAction([&] { game_.boxClick(); }); });

  pauseText_ = new TClickLabel(this);
  pauseText_->setObjectName(QStringLiteral("PauseText"));
  pauseText_->setGeometry(100, 160, 181, 69);
  pauseText_->setAlignment(Qt::AlignCenter);
  pauseText_->setWordWrap(true);
  pauseText_->setFont(ArialFont(19));
  pauseText_->setAutoFillBackground(true);
  QPalette pausePalette = pauseText_->palette();
  pausePalette.setColor(QPalette::Window, Qt::black);
  pausePalette.setColor(QPalette::WindowText, Qt::blue);
  pauseText_->setPalette(pausePalette);
  pauseText_->hide();
  connect(pauseText_, &TClickLabel::clicked, this,
          [this] { RunAction([&] { game_.boxClick(); }); });

  nextLevelLabel_ = new QLabel(this);
  nextLevelLabel_->setObjectName(QStringLiteral("Nextlevellabel"));
  nextLevelLabel_->setGeometry(72, 180, 237, 33);
  nextLevelLabel_->setAlignment(Qt::AlignCenter);
  nextLevelLabel_->setFont(ArialFont(27));
  nextLevelLabel_->setAutoFillBackground(true);
  QPalette nextPalette = nextLevelLabel_->palette();
  nextPalette.setColor(QPalette::Window, Qt::black);
  nextPalette.setColor(QPalette::WindowText, Qt::red);
  nextLevelLabel_->setPalette(nextPalette);
  nextLevelLabel_->hide();

  tavrixLabel_ = new TLinkLabel(QString::fromLatin1(kMakerHomeCaption),
                                QString::fromLatin1(kMakerHomePage), this);
  tavrixLabel_->setObjectName(QStringLiteral("TavrixLabel"));
  tavrixLabel_->setGeometry(421, 303, 67, 18);
  tavrixLabel_->hide();

  timer1_.setInterval(100);
  timer1_.SetGame({[this] { return game_.QuietTicks(); },
                   [this](int n) { game_.CountQuietTicks(n); }});
  connect(&timer1_, &GameClock::tick, this, &TMainForm::Timer);

  pacer_ = std::make_unique<Pacer>(box_);
  InstallWindowKeys();
}

void TMainForm::AttachDialogs(const ShellDialogs& dialogs) {
  dialogs_ = dialogs;
  for (QDialog* dialog : std::initializer_list<QDialog*>{
           dialogs.splash, dialogs.endGame, dialogs.giveUp, dialogs.highscore, dialogs.info,
           dialogs.tongue, dialogs.gameOver}) {
    if (dialog != nullptr && keyboard_ != nullptr) keyboard_->WatchDialog(dialog);
  }
}

void TMainForm::MakeDialogs() {
  if (!makeDialogs_) return;
  const std::function<void()> make = std::move(makeDialogs_);
  makeDialogs_ = nullptr;
  // A dialog that reads the settings may meet a failure; its box must not open while the
  // dialogs are half made, so it waits until they are all there.
  makingDialogs_ = true;
  make();
  makingDialogs_ = false;
  if (!firstActivation_ && !startupError_.empty()) {
    const std::string message = std::move(startupError_);
    startupError_.clear();
    ReportStoreError(message);
  }
}

const ShellDialogs& TMainForm::Dialogs() {
  MakeDialogs();
  return dialogs_;
}

void TMainForm::AwaitFirstFrame() {
  if (awaitingFirstFrame_ || onScreen_) return;
  awaitingFirstFrame_ = true;
  // Right after the first frame is out, not before it. A window that does not come on screen
  // (started minimised) gets there a moment later all the same.
  const auto afterFirstFrame = [this] {
    QMetaObject::invokeMethod(this, &TMainForm::CameOnScreen, Qt::QueuedConnection);
  };
  if (windowHandle() == nullptr || windowHandle()->isExposed()) {
    afterFirstFrame();
  } else {
    new ExposureWatch(windowHandle(), afterFirstFrame, windowHandle());
    QTimer::singleShot(1000, this, &TMainForm::CameOnScreen);
  }
}

void TMainForm::CameOnScreen() {
  if (onScreen_) return;
  onScreen_ = true;
  MakeDialogs();
  emit OnScreen();
  if (activateWhenOnScreen_) {
    activateWhenOnScreen_ = false;
    Activate();
  }
}

void TMainForm::OpenSounds() {
  if (sounds_ == nullptr) {
    sounds_ = std::make_unique<SoundBank>([this] { return soundBtn_->isChecked(); });
  }
}

void TMainForm::FormCreate() {
  RowCipher.Setup("", 0);
  firstActivation_ = true;
  // The first start is the board at its own size; the player may make it larger.
  setMinimumSize(500, panel1_->height() + kBoardHeight);
  resize(500, panel1_->height() + kBoardHeight);
  helpSystem_ = std::make_unique<THookHelpSystem>(RulesFolders(programDir_), this);
  soundBtn_->setChecked(ini_.LoadFlag(kSection, "sound", true));
  ReportLoadError();
  Tongue = ini_.LoadNumber(kSection, "tongue", -1);
  ReportLoadError();
  setWindowTitle(QString::fromLatin1(kProgramCaption));
  ApplyLanguage();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  random_ = SeededRandom(static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  RunAction([this] { game_.NewGame(); });
}

void TMainForm::ApplyLanguage() {
  startBtn_->setToolTip(Say(texts::kStartHint));
  rulesBtn_->setToolTip(Say(texts::kRulesHint));
  pauseBtn_->setToolTip(Say(texts::kPauseHint));
  soundBtn_->setToolTip(Say(texts::kSoundHint));
  highScoreBtn_->setToolTip(Say(texts::kHighScoreHint));
  exitBtn_->setToolTip(Say(texts::kExitHint));
  infoBtn_->setToolTip(Say(texts::kInfoHint));
  pelmoraBtn_->setToolTip(Say(texts::kPelmoraHint));
  tongueBtn_->setToolTip(Say(texts::kTongueHint));
  NameToolbar(panel1_);
  pauseText_->setText(Say(texts::kPauseText));
  nextLevelLabel_->setText(Say(texts::kNextLevel));
  DrawStatus();
}

// --- Outward -------------------------------------------------------------------------

void TMainForm::DrawParcel(int x, int y, int code) {
  board_.DrawParcel(x, y, code);
}

void TMainForm::DrawSlot(int column, int slot) {
  board_.DrawSlot(column, slot);
}

void TMainForm::DrawVanishFrame(int k, int x, int y) {
  board_.DrawVanishFrame(k, x, y);
}

void TMainForm::DrawPicture() {
  board_.DrawPicture();
}

void TMainForm::DrawStatus() {
  board_.DrawStatus();
  DescribeBoard(box_, game_.state(), Tongue);
}

void TMainForm::Paint() {
  board_.Paint();
}

void TMainForm::PlayClip(int n) {
  if (sounds_ != nullptr) sounds_->PlayClip(n);
}

void TMainForm::WaitMs(int ms) {
  pacer_->WaitMs(ms);
}

void TMainForm::SetTimer1Enabled(bool enabled) {
  if (!enabled) {
    timer1_.stop();
  } else if (!timer1_.isActive()) {
    timer1_.start();
  }
}

void TMainForm::ShowPauseText(bool visible) {
  pauseText_->setVisible(visible);
  if (visible) {
    pauseText_->raise();
    pauseText_->repaint();
  }
}

void TMainForm::ShowNextLevelLabel(bool visible) {
  nextLevelLabel_->setVisible(visible);
  if (visible) {
    nextLevelLabel_->raise();
    nextLevelLabel_->repaint();
  }
}

void TMainForm::ShowGameOver() {
  if (Dialogs().gameOver != nullptr) Dialogs().gameOver->exec();
}

bool TMainForm::ConfirmRestart() {
  return Dialogs().giveUp != nullptr && Dialogs().giveUp->exec() == kResultYes;
}

void TMainForm::EnterHighscore(std::int32_t score) {
  if (Dialogs().highscore != nullptr) Dialogs().highscore->ShowModal(score, 1);
}

// --- Game actions ----------------------------------------------------------------------

void TMainForm::RunAction(const std::function<void()>& action) {
  if (actionDepth_ == 0) {
    BeginUserAction();
    timer1_.CatchUp();
  }
  ++actionDepth_;
  action();
  --actionDepth_;
  if (actionDepth_ == 0) {
    AfterAction();
    timer1_.EventEnded();
  }
}

void TMainForm::AfterAction() {
  if (pendingPause_) {
    pendingPause_ = false;
    // On Wayland the window never reads as minimised, nor as restored: the request counts.
    if (isMinimized() || CompositorPlacesWindows()) PauseForMinimise();
  }
  if (pendingClose_) {
    pendingClose_ = false;
    QTimer::singleShot(0, this, [this] { close(); });
  }
}

void TMainForm::PauseForMinimise() {
  RunAction([this] { game_.Pause(); });
}

void TMainForm::Timer() {
  // A tick inside an animation's wait would start a game action within another.
  if (pacer_->waiting()) return;
  RunAction([this] {
    if (timer1_.TakeDueTick()) game_.Timer();
  });
}

void TMainForm::Restart() {
  RunAction([this] { game_.Restart(); });
}

void TMainForm::Pause() {
  RunAction([this] { game_.Pause(); });
}

// --- Toolbar ---------------------------------------------------------------------------

void TMainForm::ExitBtnClick() {
  close();
}

void TMainForm::highscore() {
  BeginUserAction();
  if (!game_.state().gameOver) SetTimer1Enabled(false);
  if (Dialogs().highscore != nullptr) Dialogs().highscore->ShowModal(0, 0);
  if (!game_.state().gameOver) SetTimer1Enabled(true);
}

void TMainForm::info() {
  BeginUserAction();
  if (!game_.state().gameOver) SetTimer1Enabled(false);
  if (Dialogs().info != nullptr) Dialogs().info->exec();
  if (!game_.state().gameOver) SetTimer1Enabled(true);
}

void TMainForm::rules() {
  if (helpSystem_ != nullptr) {
    helpSystem_->HelpContext(Tongue == 1 ? kContextGerman : kContextEnglish);
  }
}

void TMainForm::PelmoraBtnClick() {
  tavrixLabel_->Trigger();
}

void TMainForm::ChooseLanguage() {
  if (Dialogs().tongue != nullptr) Dialogs().tongue->exec();
}

void TMainForm::TongueBtnClick() {
  ChooseLanguage();
  ApplyLanguage();
}

void TMainForm::ReportLoadError() {
  if (!ini_.lastError().empty()) ReportStoreError(ini_.lastError());
}

void TMainForm::ReportStoreError(const std::string& message) {
  if (makingDialogs_ || (firstActivation_ && (!isVisible() || startingUp_))) {
    // A box before the window would stand alone while the game runs unseen behind it.
    if (startupError_.empty()) startupError_ = message;
    return;
  }
  if (errorShown_) return;
  errorShown_ = true;
  QMessageBox::critical(this, QStringLiteral("Morvane"), QString::fromStdString(message));
}

// --- Start-up --------------------------------------------------------------------------

bool TMainForm::CompositorPlacesWindows() {
  return !FramePlacer::ProgramPlacesWindows();
}

void TMainForm::RestorePlacement() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return;
  const std::string stored = ini_.LoadText(kSection, kMainFormKey, "");
  ReportLoadError();
  const ScreenRect desktop = ToScreenRect(primary->virtualGeometry());
  const ScreenRect screen = ToScreenRect(primary->geometry());
  // Size and show state, on every platform.
  const QSize outer = frameGeometry().size();
  const QSize frame = outer - size();
  const QSize least = minimumSize() + frame;
  const MainFormRestore r = RestoreMainFormWindow(stored, outer.width(), outer.height(),
                                                  least.width(), least.height(), desktop, screen);
  if (r.stored) {
    // The frame is usually not known before the first showing; MeetRestoredOuterSize
    // corrects the size once it is.
    restoredOuter_ = QSize(r.outerWidth, r.outerHeight);
    resize(restoredOuter_ - frame);
  }
  normalFrame_ = QRect(QPoint(r.pos.left, r.pos.top), QSize(r.outerWidth, r.outerHeight));
  if (!CompositorPlacesWindows()) {
    delete placer_;
    // Clamped and centred by the outer size, which is known only once the window is framed.
    placer_ = new FramePlacer(this, [stored, desktop, screen](const QSize& outer) {
      const WindowPos pos = RestoreMainForm(stored, outer.width(), outer.height(), desktop, screen);
      return QPoint(pos.left, pos.top);
    });
    placer_->Place();
  }
  // After the normal place is set: maximised, the window manager places the window.
  if (r.state == ShowState::Maximised) setWindowState(Qt::WindowMaximized);
  if (r.state == ShowState::FullScreen) setWindowState(Qt::WindowFullScreen);
}

void TMainForm::RunShowEffectEverywhere(bool on) {
  ShowEffectEverywhere() = on;
}

void TMainForm::WaitUntilFramed() {
  QWindow* handle = windowHandle();
  if (handle == nullptr) return;
  if (!handle->isExposed()) {
    QEventLoop loop;
    ExposureWatch watch(handle, [&loop] { loop.quit(); });
    // A window manager that never maps the window must not hold the game up.
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  MeetRestoredOuterSize();
  if (placer_ != nullptr) placer_->Check();
}

void TMainForm::ShowFirst() {
  if (shownOnce_) {
    show();
    return;
  }
  startingUp_ = true;
  RestorePlacement();
  show();
  shownOnce_ = true;
  // Qt reports no minimise on Wayland to the widget: the compositor hides the window and
  // says nothing, and Qt's own decoration asks for it through the window's state only.
  connect(windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
    if (state == Qt::WindowMinimized) Minimised();
  });
  // The placement and the effect's target are the outer frame, which the window manager
  // adds on mapping.
  if (!CompositorPlacesWindows()) WaitUntilFramed();
  if (QGuiApplication::platformName() == QLatin1String("xcb") || ShowEffectEverywhere()) {
    ShowEffect();
  }
  RememberNormalFrame();
  startingUp_ = false;
  activateWindow();
  QMetaObject::invokeMethod(this, &TMainForm::Activate, Qt::QueuedConnection);
}

void TMainForm::ShowEffect() {
  // Without a compositor nothing can be drawn over other windows, so the growing rectangle
  // is a small window of its own, shaped to its outline.
  const QRect target = frameGeometry();
  const QPoint from = QCursor::pos();
  ShowEffectFrame outline;
  constexpr int kSteps = 40;
  const auto step = [](int from, int to, int i) {
    return from + static_cast<int>(std::lround((to - from) * (i / double(kSteps))));
  };
  for (int i = 1; i <= kSteps; ++i) {
    const int left = step(from.x(), target.left(), i);
    const int top = step(from.y(), target.top(), i);
    const int width = std::max(4, step(0, target.width(), i));
    const int height = std::max(4, step(0, target.height(), i));
    outline.setGeometry(left, top, width, height);
    outline.setMask(QRegion(0, 0, width, height) -
                    QRegion(2, 2, std::max(0, width - 4), std::max(0, height - 4)));
    if (!outline.isVisible()) outline.show();
    PauseBriefly(6);
  }
  outline.hide();
}

bool TMainForm::event(QEvent* e) {
  // During the show effect the activation waits: the effect's pauses would otherwise run the
  // splash inside them and leave the effect frozen on screen behind it.
  if (e->type() == QEvent::WindowActivate && firstActivation_ && shownOnce_ && !startingUp_) {
    QMetaObject::invokeMethod(this, &TMainForm::Activate, Qt::QueuedConnection);
  }
  if (e->type() == QEvent::WindowActivate) MeetRestoredOuterSize();
  if (e->type() == QEvent::Show) AwaitFirstFrame();
  return QWidget::event(e);
}

void TMainForm::ShowStartupError() {
  if (startupError_.empty()) return;
  const std::string message = std::move(startupError_);
  startupError_.clear();
  // The game waits while the player reads: nothing piles up behind the box.
  const bool running = timer1_.isActive();
  SetTimer1Enabled(false);
  BeginUserAction();
  ReportStoreError(message);
  if (running) SetTimer1Enabled(true);
}

void TMainForm::Activate() {
  if (!firstActivation_ || startingUp_) return;
  // The first activation's windows come after the main window's first frame.
  if (!onScreen_) {
    activateWhenOnScreen_ = true;
    return;
  }
  firstActivation_ = false;
  ShowStartupError();
  if (Dialogs().splash != nullptr) Dialogs().splash->ShowModal();
  if (Tongue == -1 && Dialogs().tongue != nullptr) {
    Dialogs().tongue->exec();
    // The player should see the language just chosen at once.
    ApplyLanguage();
  }
  // The keys belong to the game once the start-up windows are gone, also where no window
  // manager hands the focus back.
  activateWindow();
  // Start-up leaves scattered free memory behind (clip conversion, pictures, fonts); hand it
  // back rather than keep it resident for the whole game.
  malloc_trim(0);
}

void TMainForm::moveEvent(QMoveEvent* e) {
  RememberNormalFrame();
  MeetRestoredOuterSize();
  QWidget::moveEvent(e);
}

void TMainForm::Minimised() {
  // Parcels would pile up unseen: minimising pauses like the pause button, but never in
  // the middle of a game action.
  if (actionDepth_ > 0 || pacer_->waiting()) {
    pendingPause_ = true;
  } else {
    PauseForMinimise();
  }
}

void TMainForm::changeEvent(QEvent* e) {
  if (e->type() == QEvent::WindowStateChange) {
    if (leaveFullScreenKey_ != nullptr) leaveFullScreenKey_->setEnabled(isFullScreen());
    RememberNormalFrame();
  }
  if (e->type() == QEvent::WindowStateChange && isMinimized()) Minimised();
  QWidget::changeEvent(e);
}

// --- Close -----------------------------------------------------------------------------

std::string TMainForm::PlacementText() const {
  // Maximised, full screen or minimised, the value keeps the normal rectangle to come back to.
  QRect frame = frameGeometry();
  if (windowState() != Qt::WindowNoState && !normalFrame_.isNull()) frame = normalFrame_;
  const Qt::WindowStates states = windowState();
  const ShowState state = (states & Qt::WindowFullScreen)  ? ShowState::FullScreen
                          : (states & Qt::WindowMaximized) ? ShowState::Maximised
                                                           : ShowState::Normal;
  return FormatMainForm(PlacementFor(state, isMinimized(), ToScreenRect(frame)));
}

bool TMainForm::CloseQuery() {
  SetTimer1Enabled(false);
  bool allowed = Dialogs().endGame == nullptr || Dialogs().endGame->exec() == kResultYes;
  if (allowed && !game_.state().gameOver && game_.state().score > 0 &&
      Dialogs().highscore != nullptr) {
    Dialogs().highscore->ShowModal(game_.state().score, 1);
  }
  SetTimer1Enabled(true);
  return allowed;
}

void TMainForm::Leave() {
  SetTimer1Enabled(false);
  helpSystem_.reset();
  std::vector<std::pair<std::string, std::string>> values{
      {"sound", soundBtn_->isChecked() ? "1" : "0"},
      {"tongue", std::to_string(Tongue)},
  };
  std::string placement = PlacementText();
  if (CompositorPlacesWindows()) {
    // Where the compositor places windows the position is not ours: keep the stored one.
    const QScreen* primary = QGuiApplication::primaryScreen();
    placement =
        KeepStoredPosition(placement, ini_.LoadText(kSection, kMainFormKey, ""),
                           ToScreenRect(primary != nullptr ? primary->geometry() : QRect()));
  }
  values.emplace_back(std::string(kMainFormKey), placement);
  if (!ini_.StoreTexts(kSection, values)) ReportStoreError(ini_.lastError());
}

void TMainForm::closeEvent(QCloseEvent* e) {
  if (closed_) {
    e->accept();
    return;
  }
  if (inCloseQuery_ || actionDepth_ > 0 || pacer_->waiting()) {
    // Never inside a running game action: the close is taken up once it has returned.
    if (!inCloseQuery_) pendingClose_ = true;
    e->ignore();
    return;
  }
  BeginUserAction();
  inCloseQuery_ = true;
  const bool allowed = CloseQuery();
  inCloseQuery_ = false;
  if (!allowed) {
    e->ignore();
    return;
  }
  Leave();
  closed_ = true;
  e->accept();
  emit Finished();
}

}  // namespace morvane
