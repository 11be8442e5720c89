// Window placement arithmetic: the stored "MainForm" value, keeping a restored
// main window on the desktop, centring, and placing dialogs over the main
// window. Plain integer rectangles, no window system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// A screen area or outer window rectangle: origin and size.
struct ScreenRect {
  std::int32_t left = 0, top = 0, width = 0, height = 0;
};

struct WindowPos {
  std::int32_t left = 0, top = 0;
  friend bool operator==(const WindowPos&, const WindowPos&) = default;
};

// The "MainForm" text: "200,flags,show,left,top,right,bottom".
struct MainFormPlacement {
  std::int32_t flags = 0;
  std::int32_t showCommand = 1;
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const MainFormPlacement&, const MainFormPlacement&) = default;
};

inline constexpr std::string_view kMainFormKey = "MainForm";
inline constexpr std::int32_t kMainFormTag = 200;

std::string FormatMainForm(const MainFormPlacement& placement);
// Exactly seven fields, the first exactly "200", every field a 32-bit decimal
// integer; anything else counts as no stored placement.
std::optional<MainFormPlacement> ParseMainForm(std::string_view text);

// Moves a window of the given size at (left, top) onto the desktop (the area
// of all monitors): first off the right and bottom edges, then off the left
// and top ones, so the top-left corner stays visible when the window is larger.
WindowPos KeepOnDesktop(std::int32_t left, std::int32_t top, std::int32_t width,
                        std::int32_t height, const ScreenRect& desktop);

// Centred on the given screen, size unchanged, halves rounded toward zero.
WindowPos CentreOnScreen(std::int32_t width, std::int32_t height, const ScreenRect& screen);

// Where the main window goes when shown: the stored position kept on the
// desktop, or centred on the primary screen when nothing usable is stored.
WindowPos RestoreMainForm(std::string_view stored, std::int32_t width, std::int32_t height,
                          const ScreenRect& desktop, const ScreenRect& primaryScreen);

// Dialog placement over the main window (outer sizes; halves toward zero):
// left = main left + (main width - dialog width) / 2,
// top  = main top + main height - (main client height + dialog height) / 2.
WindowPos PlaceOverMainForm(const ScreenRect& mainFrame, std::int32_t mainClientHeight,
                            std::int32_t dialogWidth, std::int32_t dialogHeight);

}  // namespace morvane
