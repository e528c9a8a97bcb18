#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "db/connection.hpp"
#include "models/workspace.hpp"
#include "models/workspace_position_update.hpp"
#include "utils/result.hpp"

namespace brevane::services::workspaces {

inline constexpr auto kCannotDeleteDefault = "Cannot delete default workspace";

[[nodiscard]] Result<std::vector<models::Workspace>> list(db::Connection& conn);

// A new workspace after the last position ("workspace-" and a UUID), answered as built in memory with
// an RFC 3339 creation time.
[[nodiscard]] Result<models::Workspace> create(db::Connection& conn, const std::string& name,
                                               const std::optional<std::string>& icon);

// Changes the given fields: the name first; a failing name update leaves the icon untouched.
[[nodiscard]] Status update(db::Connection& conn, const std::string& id, const std::optional<std::string>& name,
                            const std::optional<std::string>& icon);

// Deletes the workspace unless it is the default one; its projects fall back to the workspace `default`.
[[nodiscard]] Status remove(db::Connection& conn, const std::string& id);

// Writes the positions in one transaction: all of them, or none when any statement or the commit fails.
[[nodiscard]] Status reorder(db::Connection& conn, std::span<const models::WorkspacePositionUpdate> updates);

}  // namespace brevane::services::workspaces
