/*
 * Gives the toolbar's buttons and the board their screen-reader names, with the board's texts
 * chosen by the tongue value through Say.
 */
#include "shell/accessible.h"

#include <QToolButton>
#include <QWidget>

#include "shell/tongdlg.h"

namespace morvane {

namespace {
constexpr TextPair kBoardName{"Spielfeld", "Board"};
constexpr TextPair kBoardState{"Stufe %1, Punkte %2", "Level %1, score %2"};
}  // namespace

void NameToolbar(QWidget* toolbar) {
  for (QToolButton* button : toolbar->findChildren<QToolButton*>()) {
    button->setAccessibleName(button->toolTip());
  }
}

void DescribeBoard(QWidget* board, const GameState& state, std::int32_t tongue) {
  board->setAccessibleName(Say(kBoardName, tongue));
  // Each arg fills the lowest remaining placeholder, so %1 gets the level and %2 the score.
  board->setAccessibleDescription(Say(kBoardState, tongue).arg(state.level).arg(state.score));
}

}  // namespace morvane
