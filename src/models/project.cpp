/*
 * Writes projects as JSON objects with camelCase keys, one alone or a span as an array, either
 * into a given writer or out as a string; an empty span gives an empty array.
 */
#include "models/project.hpp"

namespace brevane::models {

void write_json(utils::JsonWriter& w, const Project& v) {
  w.begin_object();
  w.key("id").string(v.id);
  w.key("workspaceId").string(v.workspace_id);
  w.key("name").string(v.name);
  w.key("createdAt").string(v.created_at);
  w.end_object();
}

void write_json(utils::JsonWriter& w, std::span<const Project> values) {
  w.begin_array();
  for (const Project& v : values)
    write_json(w, v);
  w.end_array();
}

std::string to_json(const Project& value) {
  return utils::write_to_string(value);
}
std::string to_json(std::span<const Project> values) {
  return utils::write_to_string(values);
}

}  // namespace brevane::models
