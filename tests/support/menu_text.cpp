/*
 * Turns a menu into text and counts its items by walking the tree of entries. Both walks test
 * which alternative each entry holds and call themselves for submenus, so nesting can be of any
 * depth. The text is gathered in one string passed down by reference, in menu order.
 */
#include "support/menu_text.hpp"

#include <vector>

namespace brevane::testing {

namespace {

// There is no default case, so compilers that check switches can warn when an enumerator is added;
// a value outside the list gives "?".
const char* predefined_name(shell::Predefined item) {
  switch (item) {
    case shell::Predefined::quit:
      return "quit";
    case shell::Predefined::close_window:
      return "close_window";
    case shell::Predefined::full_screen:
      return "full_screen";
    case shell::Predefined::minimize:
      return "minimize";
    case shell::Predefined::maximize:
      return "maximize";
    case shell::Predefined::undo:
      return "undo";
    case shell::Predefined::redo:
      return "redo";
    case shell::Predefined::cut:
      return "cut";
    case shell::Predefined::copy:
      return "copy";
    case shell::Predefined::paste:
      return "paste";
    case shell::Predefined::select_all:
      return "select_all";
  }
  return "?";
}

// Each level adds two spaces to the indent, so an item inside a top-level submenu prints as "  id
// | text | -" when it has no accelerator.
void append(const std::vector<shell::MenuEntry>& entries, const std::string& indent, std::string& out) {
  for (const auto& entry : entries) {
    if (const auto* item = std::get_if<shell::MenuItem>(&entry)) {
      out += indent + item->id + " | " + item->text + " | " + item->accelerator.value_or("-");
      if (!item->enabled) out += " (disabled)";
      out += '\n';
    } else if (std::holds_alternative<shell::Separator>(entry)) {
      out += indent + "---\n";
    } else if (const auto* predefined = std::get_if<shell::Predefined>(&entry)) {
      out += indent + "<" + predefined_name(*predefined) + ">\n";
    } else {
      // The last alternative is assumed to be a submenu; std::get throws if the variant ever holds
      // another type.
      const auto& submenu = std::get<shell::Submenu>(entry);
      out += indent + submenu.text + '\n';
      append(submenu.entries, indent + "  ", out);
    }
  }
}

// Separators, predefined items and submenu titles add nothing: one item, a separator and a submenu
// with two items give 3.
int count(const std::vector<shell::MenuEntry>& entries) {
  int n = 0;
  for (const auto& entry : entries) {
    if (std::holds_alternative<shell::MenuItem>(entry)) ++n;
    if (const auto* submenu = std::get_if<shell::Submenu>(&entry)) n += count(submenu->entries);
  }
  return n;
}

}  // namespace

std::string menu_text(const shell::Menu& menu) {
  std::string out;
  append(menu.entries, "", out);
  return out;
}

int own_item_count(const shell::Menu& menu) {
  return count(menu.entries);
}

}  // namespace brevane::testing
