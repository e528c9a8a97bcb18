#include "services/tags.hpp"

#include "services/facet_counts.hpp"

namespace brevane::services::tags {

Result<TagValues> get_values(db::Connection& conn, const models::ProjectId& project_id) {
  BREVANE_TRY_ASSIGN(auto rows, facet_counts::tag_values(conn, project_id));
  TagValues out;
  // Rows come ordered by key, so each key's values are consecutive.
  for (auto& row : rows) {
    if (out.empty() || out.back().first != row.key)
      out.emplace_back(std::move(row.key), std::vector<models::TagValueWithCount>{});
    out.back().second.push_back(models::TagValueWithCount{std::move(row.value), row.count});
  }
  return out;
}

}  // namespace brevane::services::tags
