/*
 * Reads a log query from a JSON object or a positional array. Fields are read in key order and the
 * first bad one decides the error; a missing project id is reported only after all the others have
 * been read.
 */
#include "models/logs_query.hpp"

#include <nlohmann/json.hpp>

#include "models/json_read.hpp"

namespace brevane::models {

using namespace json_read;

Result<LogsQuery> read_logs_query(const nlohmann::json& value) {
  // The order is part of the input format: array values are matched by position, and the indexes
  // below point into this table.
  static constexpr std::string_view kKeys[] = {"projectId", "level", "bucket",   "search", "limit",
                                               "since",     "until", "beforeId", "tags"};
  static constexpr RecordShape kShape{"struct LogsQuery", "struct LogsQuery with 9 elements", 1, kKeys};
  BREVANE_TRY_ASSIGN(const auto r, RecordReader::open(value, kShape));
  LogsQuery out;
  BREVANE_TRY_ASSIGN(auto project_id, required_field<std::string>(r, 0, read_string));
  BREVANE_TRY_ASSIGN(out.level, optional_field<std::string>(r, 1, read_string));
  BREVANE_TRY_ASSIGN(out.bucket, optional_field<std::string>(r, 2, read_string));
  BREVANE_TRY_ASSIGN(out.search, optional_field<std::string>(r, 3, read_string));
  BREVANE_TRY_ASSIGN(out.limit, optional_field<std::int64_t>(r, 4, read_i64));
  BREVANE_TRY_ASSIGN(out.since, optional_field<std::int64_t>(r, 5, read_i64));
  BREVANE_TRY_ASSIGN(out.until, optional_field<std::int64_t>(r, 6, read_i64));
  BREVANE_TRY_ASSIGN(out.before_id, optional_field<std::int64_t>(r, 7, read_i64));
  BREVANE_TRY_ASSIGN(out.tags, optional_field<StringListMap>(r, 8, read_string_list_map));
  BREVANE_TRY(r.finish());
  // Only an object gets here without the id, since an empty array has already failed at field 0.
  if (!project_id) return missing_field(kKeys[0]);
  out.project_id = std::move(*project_id);
  return out;
}

}  // namespace brevane::models
