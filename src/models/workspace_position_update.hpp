#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "utils/result.hpp"

namespace brevane::models {

// One element of the argument `updates` of reorder_workspaces.
struct WorkspacePositionUpdate {
  std::string id{};
  std::int32_t position = 0;

  friend bool operator==(const WorkspacePositionUpdate&, const WorkspacePositionUpdate&) = default;
};

[[nodiscard]] Result<WorkspacePositionUpdate> read_workspace_position_update(const nlohmann::json& value);

}  // namespace brevane::models
