#include "queries/filters.hpp"

namespace brevane::queries::filters {

Result<models::Filter> filter_from_row(const db::Row& row) {
  models::Filter f;
  BREVANE_TRY_ASSIGN(f.id, row.text(0));
  BREVANE_TRY_ASSIGN(f.project_id, row.text(1));
  BREVANE_TRY_ASSIGN(f.parent_id, row.opt_text(2));
  BREVANE_TRY_ASSIGN(f.type, row.text(3));
  BREVANE_TRY_ASSIGN(f.name, row.text(4));
  BREVANE_TRY_ASSIGN(const auto config, row.opt_text(5));
  BREVANE_TRY_ASSIGN(f.position, row.i32(6));
  if (config) f.filter_config = utils::JsonValue::parse(*config);
  return f;
}

}  // namespace brevane::queries::filters
