#pragma once

#include <string_view>

#include "shell/desktop.hpp"
#include "shell/menu.hpp"
#include "utils/result.hpp"

namespace brevane::menu {

// "Open Brevane", "Settings…", a separator, "Exit".
[[nodiscard]] shell::Menu tray_menu();

// The compiled-in icon: a 22x22 PNG, RGBA with 16 bits per channel, every pixel black; only the alpha
// channel draws the glyph, so the tray can colour it to suit its theme.
[[nodiscard]] std::string_view tray_icon_png();

// Puts the icon with its menu into the tray, then registers the tray's menu-click handler, which the
// shell calls after the menu router. The tray reports no events of the icon itself (the shell opens the
// menu on a click), so there is nothing to handle there.
[[nodiscard]] Status build_tray(shell::Desktop& desktop);

// Acts on the three tray ids, from whichever menu the click came; every failure is ignored.
void handle_tray_click(shell::Desktop& desktop, std::string_view id);

}  // namespace brevane::menu
