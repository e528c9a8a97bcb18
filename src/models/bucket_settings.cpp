/*
 * Writes the retention settings of buckets as JSON, one object or an array of the same objects.
 */
#include "models/bucket_settings.hpp"

namespace brevane::models {

void write_json(utils::JsonWriter& w, const BucketSettings& v) {
  w.begin_object();
  w.key("bucketId").string(v.bucket_id);
  w.key("name").string(v.name);
  // The key is written whether or not a retention is set; the optional writer handles the unset
  // case.
  w.key("logRetentionDays").opt_i32(v.log_retention_days);
  w.end_object();
}

// An empty span gives an empty array, since the loop adds nothing between the brackets.
void write_json(utils::JsonWriter& w, std::span<const BucketSettings> values) {
  w.begin_array();
  for (const BucketSettings& v : values)
    write_json(w, v);
  w.end_array();
}

std::string to_json(const BucketSettings& value) {
  return utils::write_to_string(value);
}
std::string to_json(std::span<const BucketSettings> values) {
  return utils::write_to_string(values);
}

}  // namespace brevane::models
