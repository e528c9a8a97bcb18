#pragma once

#include <span>

#include "models/context_menu_item_def.hpp"
#include "shell/menu.hpp"

namespace brevane::commands {

// The native menu of the page's definitions, in their order: a separator where isSeparator is true, an
// item (enabled unless disabled is true, no accelerator) where both id and label are given; any other
// definition is skipped.
[[nodiscard]] shell::Menu build_context_menu(std::span<const models::ContextMenuItemDef> items);

}  // namespace brevane::commands
