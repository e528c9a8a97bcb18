/*
 * Reads one workspace id and its new position from JSON, with both fields required and taken by
 * their index in the key list.
 */
#include "models/workspace_position_update.hpp"

#include <nlohmann/json.hpp>

#include "models/json_read.hpp"

namespace brevane::models {

using namespace json_read;

Result<WorkspacePositionUpdate> read_workspace_position_update(const nlohmann::json& value) {
  static constexpr std::string_view kKeys[] = {"id", "position"};
  static constexpr RecordShape kShape{"struct WorkspacePositionUpdate",
                                      "struct WorkspacePositionUpdate with 2 elements", 2, kKeys};
  BREVANE_TRY_ASSIGN(const auto r, RecordReader::open(value, kShape));
  BREVANE_TRY_ASSIGN(auto id, required_field<std::string>(r, 0, read_string));
  BREVANE_TRY_ASSIGN(auto position, required_field<std::int32_t>(r, 1, read_i32));
  BREVANE_TRY(r.finish());
  // Checked after `finish`, so its errors come first; if both fields are missing, `id` is the one
  // reported.
  if (!id) return missing_field(kKeys[0]);
  if (!position) return missing_field(kKeys[1]);
  return WorkspacePositionUpdate{std::move(*id), *position};
}

}  // namespace brevane::models
