// The rules every GameState obeys between handlers, as a check for tests and tools.
#pragma once

#include <string>

#include "core/game_state.h"

namespace morvane {

// Returns an empty string when `state` is sound, otherwise a description of the first fault.
// A state before the first game (level 0) is only checked for its board and hand.
std::string CheckInvariants(const GameState& state);

}  // namespace morvane
