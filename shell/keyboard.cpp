#include "shell/keyboard.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

#include "shell/main_form.h"

namespace morvane {

const std::vector<KeyBinding>& KeyTable() {
  using K = QKeySequence;
  static const std::vector<KeyBinding> table{
      {{K(Qt::Key_Left)}, KeyAction::CursorLeft, true},
      {{K(Qt::Key_Right)}, KeyAction::CursorRight, true},
      {{K(Qt::Key_1)}, KeyAction::Column1, false},
      {{K(Qt::Key_2)}, KeyAction::Column2, false},
      {{K(Qt::Key_3)}, KeyAction::Column3, false},
      {{K(Qt::Key_4)}, KeyAction::Column4, false},
      {{K(Qt::Key_Space)}, KeyAction::TakeOrDrop, false},
      {{K(Qt::Key_Down)}, KeyAction::TakeOrDropNoClick, false},
      {{K(Qt::Key_Return), K(Qt::Key_Enter), K(Qt::Key_Up)}, KeyAction::Activate, false},
      {{K(Qt::Key_D)}, KeyAction::Dispatch, false},
      {{K(Qt::Key_P)}, KeyAction::PauseOrResume, false},
      {{K(Qt::Key_Pause)}, KeyAction::PauseOnly, false},
      {{K(Qt::CTRL | Qt::Key_N)}, KeyAction::NewGame, false},
      {{K(Qt::CTRL | Qt::Key_H)}, KeyAction::Highscores, false},
      {{K(Qt::Key_M)}, KeyAction::Sound, false},
      {{K(Qt::Key_F1)}, KeyAction::Rules, false},
      {{K(Qt::CTRL | Qt::Key_Q)}, KeyAction::Quit, false},
  };
  return table;
}

int KeyActions::Column() const {
  return state_.held != 0 ? state_.heldColumn : cursor_.column();
}

void KeyActions::MoveTo(int column) {
  column = std::clamp(column, 0, kColumns - 1);
  const int from = Column();
  if (column != from) target_.MouseMove(KeyPointerX(column), kKeyPointerY);
  // A held parcel that refused the move (one-way) keeps the cursor with it.
  cursor_.Show(state_.held != 0 ? state_.heldColumn : column);
}

void KeyActions::Perform(KeyAction action) {
  const int column = Column();
  const int x = KeyPointerX(column);
  const int y = kKeyPointerY;
  switch (action) {
    case KeyAction::CursorLeft:
      MoveTo(column - 1);
      return;
    case KeyAction::CursorRight:
      MoveTo(column + 1);
      return;
    case KeyAction::Column1:
    case KeyAction::Column2:
    case KeyAction::Column3:
    case KeyAction::Column4:
      MoveTo(static_cast<int>(action) - static_cast<int>(KeyAction::Column1));
      return;
    case KeyAction::TakeOrDrop:
    case KeyAction::TakeOrDropNoClick:
      if (state_.paused && action == KeyAction::TakeOrDrop) {
        target_.boxClick();
      } else if (state_.held == 0) {
        target_.MouseDown(MouseButton::Left, x, y);
      } else {
        target_.boxMouseUp(x, y);  // a full column refuses it; the parcel stays in the hand
      }
      break;
    case KeyAction::Activate: {
      // The right button's press, then its release, which drops what a magnet left in the
      // hand. With a parcel already in the hand the press does nothing, and neither does the
      // key: a release would drop that parcel.
      const bool handEmpty = state_.held == 0;
      target_.MouseDown(MouseButton::Right, x, y);
      if (handEmpty) target_.boxMouseUp(x, y);
      break;
    }
    case KeyAction::Dispatch:
      target_.MouseDown(MouseButton::Left, kDispatchPointerX, kDispatchPointerY);
      return;
    case KeyAction::PauseOrResume:
      if (state_.paused) {
        target_.boxClick();
      } else {
        target_.Pause();
      }
      return;
    case KeyAction::PauseOnly:
      target_.Pause();
      return;
    case KeyAction::NewGame:
      target_.Restart();
      return;
    case KeyAction::Highscores:
      target_.highscore();
      return;
    case KeyAction::Sound:
      target_.SoundClick();
      return;
    case KeyAction::Rules:
      target_.rules();
      return;
    case KeyAction::Quit:
      target_.ExitBtnClick();
      return;
  }
  cursor_.Show(state_.held != 0 ? state_.heldColumn : column);
}

namespace {

// The main window's own routes: the board's through the signals the mouse raises, the
// toolbar's through the buttons' handlers.
class MainFormTarget : public KeyTarget {
 public:
  explicit MainFormTarget(TMainForm& form) : form_(form) {}

  void MouseDown(MouseButton button, int x, int y) override {
    emit form_.box()->pressed(button, x, y);
  }
  void MouseMove(int x, int y) override { emit form_.box()->moved(x, y); }
  void boxMouseUp(int x, int y) override { emit form_.box()->released(x, y); }
  void boxClick() override { emit form_.box()->clicked(); }
  void Pause() override { form_.Pause(); }
  void Restart() override { form_.Restart(); }
  void highscore() override { form_.highscore(); }
  void SoundClick() override { form_.Soundbtn()->click(); }
  void rules() override { form_.rules(); }
  void ExitBtnClick() override { form_.ExitBtnClick(); }

 private:
  TMainForm& form_;
};

bool IsActivationKey(const QKeyEvent* e) {
  const auto mods = e->modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::NoModifier) return false;
  return e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

}  // namespace

TKeyboard::TKeyboard(TMainForm& form, ColumnCursor& cursor)
    : form_(form),
      target_(std::make_unique<MainFormTarget>(form)),
      actions_(std::make_unique<KeyActions>(form.game().state(), cursor, *target_)) {
  for (const KeyBinding& binding : KeyTable()) {
    auto* shortcut = new QShortcut(&form);
    shortcut->setKeys(binding.keys);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(binding.autoRepeat);
    const KeyAction action = binding.action;
    connect(shortcut, &QShortcut::activated, this, [this, action] { actions_->Perform(action); });
  }
  // The board holds the focus, so that no toolbar button takes Space from it; Tab goes on to
  // the toolbar.
  form.box()->setFocusPolicy(Qt::StrongFocus);
  form.box()->setFocus();
  for (QToolButton* button : form.Panel1()->findChildren<QToolButton*>()) {
    button->installEventFilter(this);
  }
  form.installEventFilter(this);  // to meet the dialogs, which come later
}

void TKeyboard::ReturnFocus() {
  // Without a window manager nothing gives the focus back when a question closes, and the
  // next key would go nowhere.
  if (QApplication::activeModalWidget() != nullptr || !form_.isVisible() || form_.isMinimized())
    return;
  if (QApplication::activeWindow() != &form_) form_.activateWindow();
}

TKeyboard::~TKeyboard() = default;

void TKeyboard::WatchDialog(QDialog* dialog) {
  dialog->installEventFilter(this);  // Qt keeps one installation per filter
}

bool TKeyboard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &form_) {
    if (event->type() == QEvent::ChildPolished) {
      auto* dialog = qobject_cast<QDialog*>(static_cast<QChildEvent*>(event)->child());
      if (dialog != nullptr) dialog->installEventFilter(this);
    }
    return false;
  }
  if (event->type() == QEvent::Hide && qobject_cast<QDialog*>(watched) != nullptr) {
    QTimer::singleShot(0, this, &TKeyboard::ReturnFocus);
    return false;
  }
  auto* button = qobject_cast<QAbstractButton*>(watched);
  if (button == nullptr || !button->hasFocus()) return false;
  if (event->type() == QEvent::ShortcutOverride && IsActivationKey(static_cast<QKeyEvent*>(event))) {
    event->accept();  // the focused button's own key, not the board's
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsActivationKey(key) && key->key() != Qt::Key_Space && !key->isAutoRepeat()) {
      button->click();
      return true;
    }
  }
  return false;
}

}  // namespace morvane
