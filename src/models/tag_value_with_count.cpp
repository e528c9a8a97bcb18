/*
 * Writes tag values with their counts as JSON, an object for one and an array for a span, with the
 * count as a 64-bit number and an empty span as an empty array.
 */
#include "models/tag_value_with_count.hpp"

namespace brevane::models {

void write_json(utils::JsonWriter& w, const TagValueWithCount& v) {
  w.begin_object();
  w.key("value").string(v.value);
  w.key("count").i64(v.count);
  w.end_object();
}

void write_json(utils::JsonWriter& w, std::span<const TagValueWithCount> values) {
  w.begin_array();
  for (const TagValueWithCount& v : values)
    write_json(w, v);
  w.end_array();
}

std::string to_json(const TagValueWithCount& value) {
  return utils::write_to_string(value);
}
std::string to_json(std::span<const TagValueWithCount> values) {
  return utils::write_to_string(values);
}

}  // namespace brevane::models
