/*
 * Reads a filter's criteria from JSON, one optional field after another, and returns the first
 * error met. Lists, the tag map and the time range each have a reader of their own.
 */
#include "models/filter_config.hpp"

#include <nlohmann/json.hpp>

#include "models/json_read.hpp"

namespace brevane::models {

using namespace json_read;

Result<FilterConfig> read_filter_config(const nlohmann::json& value) {
  // The indexes 0 to 4 below refer to this order, so a new key belongs at the end, with the next
  // index.
  static constexpr std::string_view kKeys[] = {"levels", "messageSearch", "tags", "bucketIds", "timeRange"};
  static constexpr RecordShape kShape{"struct FilterConfig", "", 0, kKeys};
  BREVANE_TRY_ASSIGN(const auto r, RecordReader::open(value, kShape));
  FilterConfig out;
  BREVANE_TRY_ASSIGN(out.levels, optional_field<std::vector<std::string>>(r, 0, read_string_list));
  BREVANE_TRY_ASSIGN(out.message_search, optional_field<std::string>(r, 1, read_string));
  // Each tag key maps to a list, so {"log_level": ["error", "fatal"]} becomes one key with two
  // accepted values.
  BREVANE_TRY_ASSIGN(out.tags, optional_field<StringListMap>(r, 2, read_string_list_map));
  BREVANE_TRY_ASSIGN(out.bucket_ids, optional_field<std::vector<std::string>>(r, 3, read_string_list));
  BREVANE_TRY_ASSIGN(out.time_range, optional_field<TimeRange>(r, 4, read_time_range));
  BREVANE_TRY(r.finish());
  return out;
}

}  // namespace brevane::models
