/*
 * Writes one project's retention settings as a JSON object, with the retention days going through
 * the writer's optional form when unset or set.
 */
#include "models/project_settings.hpp"

namespace brevane::models {

void write_json(utils::JsonWriter& w, const ProjectSettings& v) {
  w.begin_object();
  w.key("projectId").string(v.project_id);
  w.key("logRetentionDays").opt_i32(v.log_retention_days);
  w.key("autoDeleteOldLogs").boolean(v.auto_delete_old_logs);
  w.end_object();
}

std::string to_json(const ProjectSettings& value) {
  return utils::write_to_string(value);
}

}  // namespace brevane::models
