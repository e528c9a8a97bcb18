/*
 * Reads one context menu entry from JSON, field by field, and returns the first error met. A key's
 * place in the key table is the index its read uses.
 */
#include "models/context_menu_item_def.hpp"

#include <nlohmann/json.hpp>

#include "models/json_read.hpp"

namespace brevane::models {

using namespace json_read;

Result<ContextMenuItemDef> read_context_menu_item_def(const nlohmann::json& value) {
  // The order is tied to the indexes 0 to 3 below: swapping "id" and "label" here would put each
  // text into the other field.
  static constexpr std::string_view kKeys[] = {"id", "label", "disabled", "isSeparator"};
  // Every field is optional, yet an array must hold all four.
  static constexpr RecordShape kShape{"struct ContextMenuItemDef", "struct ContextMenuItemDef with 4 elements",
                                      4, kKeys};
  BREVANE_TRY_ASSIGN(const auto r, RecordReader::open(value, kShape));
  ContextMenuItemDef out;
  BREVANE_TRY_ASSIGN(out.id, optional_field<std::string>(r, 0, read_string));
  BREVANE_TRY_ASSIGN(out.label, optional_field<std::string>(r, 1, read_string));
  BREVANE_TRY_ASSIGN(out.disabled, optional_field<bool>(r, 2, read_bool));
  BREVANE_TRY_ASSIGN(out.is_separator, optional_field<bool>(r, 3, read_bool));
  // The record as a whole can still be refused here, after all four fields were read.
  BREVANE_TRY(r.finish());
  return out;
}

}  // namespace brevane::models
