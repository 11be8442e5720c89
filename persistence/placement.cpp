/*
 * Converts the main window's stored placement to and from text and computes window positions.
 * RestoreMainForm keeps a parsed placement on the desktop and otherwise centres the window on the
 * primary screen; PlaceOverMainForm positions a dialog against the main window's frame. Positions
 * are computed in 64 bits and brought back to 32 with Narrow.
 */
#include "persistence/placement.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "persistence/settings_store.h"

namespace morvane {

namespace {

std::int32_t Narrow(std::int64_t v) {
  // Clamps instead of truncating, so an out-of-range result stops at the 32-bit limit rather than
  // changing sign.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

std::string FormatMainForm(const MainFormPlacement& p) {
  std::string out = std::to_string(kMainFormTag);
  for (const std::int32_t v : {p.flags, p.showCommand, p.left, p.top, p.right, p.bottom}) {
    out += ',';
    out += std::to_string(v);
  }
  return out;
}

std::optional<MainFormPlacement> ParseMainForm(std::string_view text) {
  std::array<std::int32_t, 7> fields{};
  std::size_t count = 0;
  if (text.empty()) return std::nullopt;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view field = text.substr(0, comma);
    // Checked before parsing, so an eighth field is rejected as soon as it is reached.
    if (count == fields.size()) return std::nullopt;  // more than seven
    // The first field must read exactly "200"; FormatMainForm writes kMainFormTag there.
    if (count == 0 && field != "200") return std::nullopt;
    if (!ParseInt32(field, fields[count])) return std::nullopt;
    ++count;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (count != fields.size()) return std::nullopt;
  return MainFormPlacement{fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
}

WindowPos KeepOnDesktop(std::int32_t left, std::int32_t top, std::int32_t width,
                        std::int32_t height, const ScreenRect& desktop) {
  // 64 bits: a hand-edited position near the 32-bit limits must not wrap around.
  std::int64_t l = left, t = top;
  const std::int64_t w = width, h = height;
  const std::int64_t deskRight = std::int64_t{desktop.left} + desktop.width;
  const std::int64_t deskBottom = std::int64_t{desktop.top} + desktop.height;
  // Right and bottom are pulled in first, then left and top, so a window larger than the desktop
  // ends up at its top-left. For example, on a 1920-wide desktop at 0, left 1800 with width 400
  // becomes 1520.
  if (l + w > deskRight) l = deskRight - w;
  if (t + h > deskBottom) t = deskBottom - h;
  if (l < desktop.left) l = desktop.left;
  if (t < desktop.top) t = desktop.top;
  return {Narrow(l), Narrow(t)};
}

WindowPos CentreOnScreen(std::int32_t width, std::int32_t height, const ScreenRect& screen) {
  return {Narrow(screen.left + (std::int64_t{screen.width} - width) / 2),
          Narrow(screen.top + (std::int64_t{screen.height} - height) / 2)};
}

WindowPos RestoreMainForm(std::string_view stored, std::int32_t width, std::int32_t height,
                          const ScreenRect& desktop, const ScreenRect& primaryScreen) {
  if (const auto p = ParseMainForm(stored)) {
    return KeepOnDesktop(p->left, p->top, width, height, desktop);
  }
  return CentreOnScreen(width, height, primaryScreen);
}

WindowPos PlaceOverMainForm(const ScreenRect& mainFrame, std::int32_t mainClientHeight,
                            std::int32_t dialogWidth, std::int32_t dialogHeight) {
  // With the figures above (frame at left 200, width 816, dialog width 376), left = 200 + (816 -
  // 376) / 2 = 420.
  const std::int64_t left = mainFrame.left + (std::int64_t{mainFrame.width} - dialogWidth) / 2;
  // The dialog is centred on the bottom of the main window's client area. For example, frame top
  // 100, height 639, client height 600 and dialog height 368 give top = 100 + 639 - 968 / 2 = 255.
  const std::int64_t top = std::int64_t{mainFrame.top} + mainFrame.height -
                           (std::int64_t{mainClientHeight} + dialogHeight) / 2;
  return {Narrow(left), Narrow(top)};
}

}  // namespace morvane
