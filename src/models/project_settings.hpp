#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "utils/json_writer.hpp"

namespace brevane::models {

// The retention settings of one project, as get_project_settings answers them.
struct ProjectSettings {
  std::string project_id;
  std::optional<std::int32_t> log_retention_days;
  bool auto_delete_old_logs = false;

  friend bool operator==(const ProjectSettings&, const ProjectSettings&) = default;
};

void write_json(utils::JsonWriter& w, const ProjectSettings& value);
[[nodiscard]] std::string to_json(const ProjectSettings& value);

}  // namespace brevane::models
