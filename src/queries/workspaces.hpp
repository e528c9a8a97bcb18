#pragma once

#include <string>
#include <string_view>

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

}  // namespace brevane::queries::workspaces
