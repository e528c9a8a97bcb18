/*
 * Writes buckets as JSON, either one object or an array, with the same object writer behind both
 * so that their keys cannot differ.
 */
#include "models/bucket.hpp"

namespace brevane::models {

void write_json(utils::JsonWriter& w, const Bucket& v) {
  w.begin_object();
  w.key("id").string(v.id);
  w.key("projectId").string(v.project_id);
  w.key("name").string(v.name);
  w.key("createdAt").string(v.created_at);
  w.end_object();
}

// The brackets are written outside the loop, so an empty span still gives a valid empty array.
void write_json(utils::JsonWriter& w, std::span<const Bucket> values) {
  w.begin_array();
  for (const Bucket& v : values)
    write_json(w, v);
  w.end_array();
}

std::string to_json(const Bucket& value) {
  return utils::write_to_string(value);
}
std::string to_json(std::span<const Bucket> values) {
  return utils::write_to_string(values);
}

}  // namespace brevane::models
