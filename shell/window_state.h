// The main window's size and show state in the stored "MainForm" value, and where a restored
// window goes. Plain integers, no window system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "persistence/placement.h"

namespace morvane {

enum class ShowState { Normal, Maximised, FullScreen };

// The show command and flags of the value, in the window-placement record's own terms:
// show command 1 normal, 2 minimised, 3 maximised; flag 2 means a minimised window comes
// back maximised. Full screen has no show command there, so it is a flag of ours.
inline constexpr std::int32_t kShowNormal = 1;
inline constexpr std::int32_t kShowMinimised = 2;
inline constexpr std::int32_t kShowMaximised = 3;
inline constexpr std::int32_t kRestoreToMaximised = 0x2;
inline constexpr std::int32_t kFullScreenFlag = 0x100;

// The value for a window whose normal outer rectangle is `normalFrame`.
MainFormPlacement PlacementFor(ShowState state, bool minimised, const ScreenRect& normalFrame);

// What a stored value asks for. Values written by the fixed-size window (flags 0, show
// command 1 or 2) read as Normal, as before.
ShowState StoredShowState(const MainFormPlacement& placement);

struct MainFormRestore {
  WindowPos pos;
  std::int32_t outerWidth = 0, outerHeight = 0;  // the normal outer size to restore
  ShowState state = ShowState::Normal;
  bool stored = false;  // false: nothing usable stored, the window is centred at its size
};

// The stored rectangle's size, kept between the window's smallest outer size and the
// desktop, then its position kept on the desktop as before; nothing usable stored: the
// current size, centred on the primary screen.
MainFormRestore RestoreMainFormWindow(std::string_view stored, std::int32_t width,
                                      std::int32_t height, std::int32_t minWidth,
                                      std::int32_t minHeight, const ScreenRect& desktop,
                                      const ScreenRect& primaryScreen);

// `current` (a "MainForm" text) with the position of `stored`, or centred on `screen` when
// nothing usable is stored: for where the compositor, not the program, places the window.
std::string KeepStoredPosition(const std::string& current, std::string_view stored,
                               const ScreenRect& screen);

}  // namespace morvane
