/*
 * Describes the whole menu bar as a plain value and hands it to the desktop shell. The tree holds
 * ids, texts and accelerators but no handlers: a click comes back as an id, which the menu router
 * turns into an event. Of the ids used here, "settings" and "new-window" have events of their own,
 * and the rest reach the page as the payload of menu-action. Renaming an id therefore changes what
 * the page receives.
 */
#include "menu/app_menu.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brevane::menu {

namespace {

using shell::MenuEntry;
using shell::MenuItem;
using shell::Predefined;
using shell::Separator;
using shell::Submenu;

// The accelerator may be left out, as for "duplicate-filter", and then stays nullopt; the strings
// are taken by value and moved into the entry.
MenuEntry item(std::string id, std::string text, std::optional<std::string> accelerator = std::nullopt) {
  return MenuItem{std::move(id), std::move(text), true, std::move(accelerator)};
}

}  // namespace

// The Services, Hide, Hide Others and Show All items exist only on macOS and are left out here.
shell::Menu app_menu() {
  // Ids must differ from each other and from the tray's, because clicks are told apart by id
  // alone: an entry named "tray-exit" would also end the program through the tray's handler. An id
  // beginning with "ctx-" would be routed as a context menu action. The text plays no part in
  // routing, so "Reset Filter" still sends "clear-filters". Each accelerator is used once, with
  // "CmdOrCtrl+N" and "CmdOrCtrl+Shift+N" as separate ones. Predefined entries carry no id, so
  // close_window can stand in two menus.
  return shell::Menu{{
      Submenu{"Brevane",
              {
                  item("settings", "Settings\u2026", "CmdOrCtrl+,"),
                  Separator{},
                  Predefined::quit,
              }},
      Submenu{"File",
              {
                  item("new-window", "New Window", "CmdOrCtrl+N"),
                  Separator{},
                  Predefined::close_window,
              }},
      Submenu{"View",
              {
                  item("toggle-sidebar", "Toggle Sidebar", "CmdOrCtrl+B"),
                  item("zoom-in", "Zoom In", "CmdOrCtrl+="),
                  item("zoom-out", "Zoom Out", "CmdOrCtrl+-"),
                  item("zoom-reset", "Actual Size", "CmdOrCtrl+0"),
                  Separator{},
                  Predefined::full_screen,
                  Separator{},
                  item("refresh-logs", "Refresh Logs", "CmdOrCtrl+R"),
              }},
      Submenu{"Go",
              {
                  item("quick-switch", "Quick Switch\u2026", "CmdOrCtrl+K"),
                  Separator{},
                  item("nav-back", "Back", "CmdOrCtrl+["),
                  item("nav-forward", "Forward", "CmdOrCtrl+]"),
              }},
      Submenu{"Filter",
              {
                  item("new-filter", "New Filter", "CmdOrCtrl+Shift+N"),
                  item("save-filter", "Save Filter", "CmdOrCtrl+S"),
                  item("duplicate-filter", "Duplicate Filter"),
                  Separator{},
                  item("clear-filters", "Reset Filter"),
                  Separator{},
                  item("level-info", "Toggle Info", "CmdOrCtrl+1"),
                  item("level-debug", "Toggle Debug", "CmdOrCtrl+2"),
                  item("level-warn", "Toggle Warn", "CmdOrCtrl+3"),
                  item("level-error", "Toggle Error", "CmdOrCtrl+4"),
                  item("level-fatal", "Toggle Fatal", "CmdOrCtrl+5"),
              }},
      Submenu{"Logs",
              {
                  item("export-logs", "Export Logs\u2026", "CmdOrCtrl+E"),
                  item("copy-selected", "Copy Selected", "CmdOrCtrl+Shift+C"),
                  Separator{},
                  item("pause-resume", "Pause/Resume Live Tail", "CmdOrCtrl+P"),
                  Separator{},
                  item("scroll-top", "Scroll to Top", "CmdOrCtrl+Up"),
                  item("scroll-bottom", "Scroll to Bottom", "CmdOrCtrl+Down"),
                  Separator{},
                  item("data-management", "Project Data\u2026"),
              }},
      Submenu{"Window",
              {
                  Predefined::minimize,
                  Predefined::maximize,
                  Separator{},
                  Predefined::close_window,
              }},
      Submenu{"Help",
              {
                  item("open-docs", "Documentation"),
                  item("show-shortcuts", "Keyboard Shortcuts\u2026", "CmdOrCtrl+/"),
              }},
  }};
}

// The shell's status is returned unchanged, so set-up stops when the bar cannot be installed.
Status build_app_menu(shell::Desktop& desktop) {
  return desktop.set_menu_bar(app_menu());
}

}  // namespace brevane::menu
