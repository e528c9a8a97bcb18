#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "utils/result.hpp"

namespace brevane::models {

// One entry of a context menu as the page describes it.
struct ContextMenuItemDef {
  std::optional<std::string> id;
  std::optional<std::string> label;
  std::optional<bool> disabled;
  std::optional<bool> is_separator;

  friend bool operator==(const ContextMenuItemDef&, const ContextMenuItemDef&) = default;
};

// An object with the keys id, label, disabled, isSeparator, or an array of exactly those four values.
[[nodiscard]] Result<ContextMenuItemDef> read_context_menu_item_def(const nlohmann::json& value);

}  // namespace brevane::models
