/*
 * Puts the icon and its menu into the tray and acts on the clicks. The handler compares ids only,
 * so a click from another menu passes through it without effect unless it carries one of the
 * tray's ids.
 */
#include "menu/tray.hpp"

#include <string>

namespace brevane::menu {

namespace {

constexpr std::string_view kMainWindow = "main";

}  // namespace

shell::Menu tray_menu() {
  return shell::Menu{{
      shell::MenuItem{"tray-open", "Open Brevane", true, std::nullopt},
      shell::MenuItem{"tray-settings", "Settings\u2026", true, std::nullopt},
      shell::Separator{},
      shell::MenuItem{"tray-exit", "Exit", true, std::nullopt},
  }};
}

Status build_tray(shell::Desktop& desktop) {
  // A failure returns here, before the click handler is registered.
  BREVANE_TRY(desktop.set_tray(tray_icon_png(), tray_menu()));
  // The handler keeps a reference to the desktop, which must outlive it.
  desktop.on_menu_click([&desktop](std::string_view id) { handle_tray_click(desktop, id); });
  return {};
}

void handle_tray_click(shell::Desktop& desktop, std::string_view id) {
  if (id == "tray-open") {
    // Without a main window the click does nothing; no new window is opened.
    if (!desktop.has_window(kMainWindow)) return;
    (void)desktop.show_window(kMainWindow);
    (void)desktop.focus_window(kMainWindow);
  } else if (id == "tray-settings") {
    (void)desktop.emit("open-settings", "null");
  } else if (id == "tray-exit") {
    desktop.exit(0);
  }
}

}  // namespace brevane::menu
