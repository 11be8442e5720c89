// Keys for every action of the mouse and the toolbar. A key reaches the game through the
// handlers the mouse reaches, with the pointer taken to be in the middle of the cursor's
// column; the toolbar's keys call the buttons' handlers.
#pragma once

#include <memory>
#include <vector>

#include <QKeySequence>
#include <QObject>

#include "core/game.h"
#include "presentation/column_cursor.h"

class QAbstractButton;
class QDialog;
class QWidget;

namespace morvane {

class TMainForm;

// What the keys reach: the board's mouse handlers and the toolbar's.
class KeyTarget {
 public:
  virtual ~KeyTarget() = default;
  virtual void MouseDown(MouseButton button, int x, int y) = 0;
  virtual void MouseMove(int x, int y) = 0;
  virtual void boxMouseUp(int x, int y) = 0;
  virtual void boxClick() = 0;
  virtual void Pause() = 0;         // PauseBtn
  virtual void Restart() = 0;       // StartBtn
  virtual void highscore() = 0;     // HighScoreBtn
  virtual void SoundClick() = 0;    // Soundbtn
  virtual void rules() = 0;         // RulesBtn
  virtual void ExitBtnClick() = 0;  // ExitBtn
};

enum class KeyAction {
  CursorLeft,
  CursorRight,
  Column1,
  Column2,
  Column3,
  Column4,
  TakeOrDrop,         // Space: also resumes a paused game, as a click on the board does
  TakeOrDropNoClick,  // Down
  Activate,
  Dispatch,
  PauseOrResume,  // P
  PauseOnly,      // Pause
  NewGame,
  Highscores,
  Sound,
  Rules,
  Quit,
};

struct KeyBinding {
  QList<QKeySequence> keys;
  KeyAction action;
  bool autoRepeat;
};

// Every key of the main window and its action.
const std::vector<KeyBinding>& KeyTable();

// Where the keys put the pointer: the middle of a column, and of the dispatch square.
inline constexpr int kKeyPointerY = (kHandY + SlotY(1) + kCellHeight) / 2;
constexpr int KeyPointerX(int column) {
  return ColumnX(column) + kCellWidth / 2;
}
inline constexpr int kDispatchPointerX = kDispatchX + kDispatchSize / 2;
inline constexpr int kDispatchPointerY = kDispatchY + kDispatchSize / 2;

// Runs the actions of the keys on a target, moving and showing the column cursor.
class KeyActions {
 public:
  KeyActions(const GameState& state, ColumnCursor& cursor, KeyTarget& target)
      : state_(state), cursor_(cursor), target_(target) {}

  void Perform(KeyAction action);

 private:
  // The cursor's column; while a parcel is held it is the parcel's.
  int Column() const;
  void MoveTo(int column);

  const GameState& state_;
  ColumnCursor& cursor_;
  KeyTarget& target_;
};

// The main window's keys: window-wide shortcuts (so they never reach a dialog, and Qt maps
// them for the keyboard layout), a focusable board and toolbar, the toolbar buttons keeping
// Space and Return while one of them has the focus, and the focus back on the main window
// when one of its dialogs closes.
class TKeyboard : public QObject {
 public:
  explicit TKeyboard(TMainForm& form, ColumnCursor& cursor);
  ~TKeyboard() override;

  KeyActions& actions() { return *actions_; }
  // Gives the focus back to the game when `dialog` closes. Other dialogs of the main window
  // (message boxes) are met on their own when first polished.
  void WatchDialog(QDialog* dialog);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReturnFocus();

  TMainForm& form_;
  std::unique_ptr<KeyTarget> target_;
  std::unique_ptr<KeyActions> actions_;
};

}  // namespace morvane
