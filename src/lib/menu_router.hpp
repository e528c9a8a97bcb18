#pragma once

#include <string>
#include <string_view>

#include "shell/app_handle.hpp"
#include "shell/desktop.hpp"

namespace brevane::app {

// The one event a menu click becomes for the page.
struct MenuEvent {
  std::string event;
  std::string payload_json;
  friend bool operator==(const MenuEvent&, const MenuEvent&) = default;
};

// "settings" -> "open-settings", "new-window" -> "new-window" (both with a null payload), an id that
// begins with "ctx-" -> "context-menu-action", any other -> "menu-action" (both with the id).
[[nodiscard]] MenuEvent menu_event_for(std::string_view id);

// Emits the pick's event to the window whose menu bar was used or that opened the context menu, so a
// pick acts in that window only (a broadcast would make one "New Filter" act in every window); a tray
// pick, which belongs to no window, goes to every window.
// A failed emission is dropped.
void route_menu_click(shell::AppHandle& handle, const shell::MenuPick& pick);

}  // namespace brevane::app
