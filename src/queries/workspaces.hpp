#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "models/workspace.hpp"
#include "utils/result.hpp"

namespace brevane::queries::workspaces {

inline constexpr std::string_view kDefaultId = "default";
// The columns that workspace_from_row reads, in order.
inline constexpr std::string_view kColumns = "id, name, icon, position, is_default, created_at";

// The id of the workspace flagged default, or "default" when no row is flagged.
[[nodiscard]] Result<std::string> get_default_id(db::Connection& conn);

// A row of kColumns. is_default counts as true only when it equals 1.
[[nodiscard]] Result<models::Workspace> workspace_from_row(const db::Row& row);

// Every workspace, in ascending position.
[[nodiscard]] Result<std::vector<models::Workspace>> get_all(db::Connection& conn);
// The largest position, 0 when there is no workspace.
[[nodiscard]] Result<std::int32_t> max_position(db::Connection& conn);
// A new row; is_default and created_at take their column defaults.
[[nodiscard]] Status insert(db::Connection& conn, const std::string& id, const std::string& name,
                            const std::optional<std::string>& icon, std::int32_t position);
[[nodiscard]] Status update_name(db::Connection& conn, const std::string& id, const std::string& name);
[[nodiscard]] Status update_icon(db::Connection& conn, const std::string& id, const std::string& icon);
[[nodiscard]] Status update_position(db::Connection& conn, const std::string& id, std::int32_t position);
// The is_default value of the workspace (NULL reading as 0), or nothing when there is no such row.
[[nodiscard]] Result<std::optional<std::int32_t>> get_is_default(db::Connection& conn, const std::string& id);
[[nodiscard]] Status delete_by_id(db::Connection& conn, const std::string& id);

}  // namespace brevane::queries::workspaces
