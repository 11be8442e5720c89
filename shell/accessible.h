// What a screen reader says for the main window's controls: the toolbar buttons by their
// hints, the board by its name with the level and the score.
#pragma once

#include <cstdint>

#include "core/game_state.h"

class QWidget;

namespace morvane {

// Names every tool button of `toolbar` after its hint; call again when the hints change.
void NameToolbar(QWidget* toolbar);

// Names the board and describes the level and score of `state` in the language of `tongue`.
void DescribeBoard(QWidget* board, const GameState& state, std::int32_t tongue);

}  // namespace morvane
