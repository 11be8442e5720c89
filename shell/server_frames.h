// Window frames drawn by the compositor instead of by Qt, where the compositor offers them.
#pragma once

namespace morvane {

// Under a Wayland compositor that draws window frames itself (it offers the xdg-decoration
// protocol), Qt's own frames are turned off before the first window is made. Qt 6.4 decides
// whether it may draw frames by starting EGL, which loads the system's OpenGL driver (some
// 40 MB for a program that never draws with OpenGL), even where the compositor's frames are
// the ones shown. Elsewhere, or where the player has chosen for Qt, nothing changes. Call
// after the application object is made and before any window is shown.
void PreferServerFrames();

}  // namespace morvane
