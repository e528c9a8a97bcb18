/*
 * Writes workspaces as JSON objects, or a span of them as an array in the order given, without
 * sorting by position; the icon's key is written even when it has no value.
 */
#include "models/workspace.hpp"

namespace brevane::models {

void write_json(utils::JsonWriter& w, const Workspace& v) {
  w.begin_object();
  w.key("id").string(v.id);
  w.key("name").string(v.name);
  w.key("icon").opt_string(v.icon);
  w.key("position").i64(v.position);
  w.key("isDefault").boolean(v.is_default);
  w.key("createdAt").string(v.created_at);
  w.end_object();
}

void write_json(utils::JsonWriter& w, std::span<const Workspace> values) {
  w.begin_array();
  for (const Workspace& v : values)
    write_json(w, v);
  w.end_array();
}

std::string to_json(const Workspace& value) {
  return utils::write_to_string(value);
}
std::string to_json(std::span<const Workspace> values) {
  return utils::write_to_string(values);
}

}  // namespace brevane::models
