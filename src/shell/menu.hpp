#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brevane::shell {

// A native menu described as data; the GTK shell builds widgets from it, the headless double keeps it.
struct MenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
  std::optional<std::string> accelerator;  // shell syntax, e.g. "CmdOrCtrl+Shift+N"
};

struct Separator {};

// Platform items carried out by the shell itself; they never reach the menu-click handlers.
enum class Predefined {
  quit,
  close_window,
  full_screen,
  minimize,
  undo,
  redo,
  cut,
  copy,
  paste,
  select_all,
  maximize,  // toggles between maximised and restored
};

struct Submenu;
using MenuEntry = std::variant<MenuItem, Separator, Predefined, Submenu>;

struct Submenu {
  std::string text;
  std::vector<MenuEntry> entries;
};

struct Menu {
  std::vector<MenuEntry> entries;
};

}  // namespace brevane::shell
