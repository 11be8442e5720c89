/*
 * Converts between the main window's show state and the stored "MainForm" placement record, and
 * works out where a restored window goes. PlacementFor builds a record from a state and the normal
 * outer frame, and StoredShowState reads the state back from a record. RestoreMainFormWindow
 * parses stored text, clamps its size between the minimum and the desktop, then keeps its position
 * on the desktop, or centres the given size when nothing parses. KeepStoredPosition keeps a
 * current record's size but takes its position from the stored one.
 */
#include "shell/window_state.h"

#include <algorithm>
#include <cstdint>

namespace morvane {

MainFormPlacement PlacementFor(ShowState state, bool minimised, const ScreenRect& normalFrame) {
  MainFormPlacement p;
  p.flags = 0;
  // The full-screen flag is set apart from the show command, so a full-screen window records show
  // command normal (or minimised) and keeps its normal frame as the rectangle.
  if (state == ShowState::FullScreen) p.flags |= kFullScreenFlag;
  if (minimised) {
    p.showCommand = kShowMinimised;
    // Only Maximised asks to come back maximised; a minimised full-screen window keeps just the
    // full-screen flag.
    if (state == ShowState::Maximised) p.flags |= kRestoreToMaximised;
  } else {
    p.showCommand = state == ShowState::Maximised ? kShowMaximised : kShowNormal;
  }
  p.left = normalFrame.left;
  p.top = normalFrame.top;
  // Summed in 64 bits, then narrowed: left 100, width 640 gives right 740.
  p.right = static_cast<std::int32_t>(std::int64_t{normalFrame.left} + normalFrame.width);
  p.bottom = static_cast<std::int32_t>(std::int64_t{normalFrame.top} + normalFrame.height);
  return p;
}

ShowState StoredShowState(const MainFormPlacement& p) {
  // Tested first, so full screen wins over any show command.
  if ((p.flags & kFullScreenFlag) != 0) return ShowState::FullScreen;
  if (p.showCommand == kShowMaximised) return ShowState::Maximised;
  // A minimised record reads as Maximised only with the restore flag; otherwise it falls through
  // to Normal.
  if (p.showCommand == kShowMinimised && (p.flags & kRestoreToMaximised) != 0) {
    return ShowState::Maximised;
  }
  return ShowState::Normal;
}

MainFormRestore RestoreMainFormWindow(std::string_view stored, std::int32_t width,
                                      std::int32_t height, std::int32_t minWidth,
                                      std::int32_t minHeight, const ScreenRect& desktop,
                                      const ScreenRect& primaryScreen) {
  MainFormRestore r;
  const auto p = ParseMainForm(stored);
  // Unparseable text leaves stored false and state Normal.
  if (!p) {
    r.pos = CentreOnScreen(width, height, primaryScreen);
    r.outerWidth = width;
    r.outerHeight = height;
    return r;
  }
  r.stored = true;
  r.state = StoredShowState(*p);
  // 64 bits: a hand-edited rectangle may span more than 32 bits.
  const std::int64_t w = std::int64_t{p->right} - p->left;
  const std::int64_t h = std::int64_t{p->bottom} - p->top;
  // Clamps to [least, most]; callers pass most as at least least, so a desktop narrower than the
  // minimum still yields the minimum. Width 5000, minimum 500, desktop 1920 gives 1920; width -10
  // gives 500.
  const auto fit = [](std::int64_t v, std::int32_t least, std::int32_t most) {
    return static_cast<std::int32_t>(
        std::max<std::int64_t>(least, std::min<std::int64_t>(v, most)));
  };
  r.outerWidth = fit(w, minWidth, std::max(minWidth, desktop.width));
  r.outerHeight = fit(h, minHeight, std::max(minHeight, desktop.height));
  // Uses the clamped size, so the kept position fits the restored window.
  r.pos = KeepOnDesktop(p->left, p->top, r.outerWidth, r.outerHeight, desktop);
  return r;
}

std::string KeepStoredPosition(const std::string& current, std::string_view stored,
                               const ScreenRect& screen) {
  auto p = ParseMainForm(current);
  // An unparseable current value is returned untouched.
  if (!p) return current;
  const std::int64_t w = std::int64_t{p->right} - p->left;
  const std::int64_t h = std::int64_t{p->bottom} - p->top;
  WindowPos pos;
  if (const auto old = ParseMainForm(stored)) {
    pos = {old->left, old->top};
  } else {
    pos = CentreOnScreen(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), screen);
  }
  p->left = pos.left;
  p->top = pos.top;
  // pos.left + w is done in 64 bits because w is 64-bit, then narrowed.
  p->right = static_cast<std::int32_t>(pos.left + w);
  p->bottom = static_cast<std::int32_t>(pos.top + h);
  return FormatMainForm(*p);
}

}  // namespace morvane
