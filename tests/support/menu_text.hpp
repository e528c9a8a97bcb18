#pragma once

#include <string>

#include "shell/menu.hpp"

namespace brevane::testing {

// A menu as indented lines, for golden comparisons: "id | label | accelerator" for an item (with
// " (disabled)" when it is), "---" for a separator, "<name>" for a predefined item, a submenu's title
// followed by its entries one level deeper.
[[nodiscard]] std::string menu_text(const shell::Menu& menu);

// The number of items of our own (with ids) in the menu, submenus included.
[[nodiscard]] int own_item_count(const shell::Menu& menu);

}  // namespace brevane::testing
