/*
 * Turns the page's menu definitions into the shell's menu entries, one pass in order.
 */
#include "controllers/commands/context_menu.hpp"

namespace brevane::commands {

shell::Menu build_context_menu(std::span<const models::ContextMenuItemDef> items) {
  shell::Menu menu;
  for (const auto& item : items) {
    // Tested first, so a definition marked as separator stays one even with an id and a label.
    if (item.is_separator.value_or(false)) {
      menu.entries.emplace_back(shell::Separator{});
    } else if (item.id && item.label) {
      menu.entries.emplace_back(
          shell::MenuItem{*item.id, *item.label, !item.disabled.value_or(false), std::nullopt});
    }
  }
  return menu;
}

}  // namespace brevane::commands
