#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "shell/menu.hpp"

namespace brevane::shell {

// What the widgets of one built menu do when an entry is activated.
struct MenuActions {
  std::function<void(const std::string& id)> item;
  std::function<void(Predefined item)> predefined;
};

// Builds a GtkMenuBar (top-level entries side by side) or a GtkMenu from the description. Accelerators
// go into `accel_group` when one is given ("CmdOrCtrl" is Control); disabled items cannot be activated.
[[nodiscard]] GtkWidget* build_menu_bar(const Menu& menu, GtkAccelGroup* accel_group,
                                        std::shared_ptr<const MenuActions> actions);
[[nodiscard]] GtkWidget* build_menu(const Menu& menu, GtkAccelGroup* accel_group,
                                    std::shared_ptr<const MenuActions> actions);

}  // namespace brevane::shell
