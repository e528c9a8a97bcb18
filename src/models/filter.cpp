/*
 * Writes saved filters and folders as JSON, one object or an array of them, with the stored
 * criteria passed through as a generic value.
 */
#include "models/filter.hpp"

namespace brevane::models {

void write_json(utils::JsonWriter& w, const Filter& v) {
  w.begin_object();
  w.key("id").string(v.id);
  w.key("projectId").string(v.project_id);
  w.key("parentId").opt_string(v.parent_id);
  w.key("type").string(v.type);
  w.key("name").string(v.name);
  w.key("filterConfig");
  // The key is already out at this point, so an absent value must still write something; null
  // keeps the object valid.
  if (v.filter_config) {
    utils::write_json(w, *v.filter_config);
  } else {
    w.null();
  }
  // The 32-bit position widens to 64 bits without loss.
  w.key("position").i64(v.position);
  w.end_object();
}

void write_json(utils::JsonWriter& w, std::span<const Filter> values) {
  w.begin_array();
  for (const Filter& v : values)
    write_json(w, v);
  w.end_array();
}

std::string to_json(const Filter& value) {
  return utils::write_to_string(value);
}
std::string to_json(std::span<const Filter> values) {
  return utils::write_to_string(values);
}

}  // namespace brevane::models
