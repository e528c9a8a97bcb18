#pragma once

#include "shell/desktop.hpp"
#include "shell/menu.hpp"
#include "utils/result.hpp"

namespace brevane::menu {

// The menu bar: eight menus with 27 items of our own, each of which the menu router turns into an
// event for the page, plus the platform's predefined items that the shell carries out itself.
[[nodiscard]] shell::Menu app_menu();

// Builds the bar and installs it in every main window. Nothing is installed when that fails.
[[nodiscard]] Status build_app_menu(shell::Desktop& desktop);

}  // namespace brevane::menu
