/*
 * Reads the arguments of a log query from JSON, where only the project id is required. An error in
 * a field's value ends the read at once, while a missing project id is reported last.
 */
#include "models/get_logs_params.hpp"

#include <nlohmann/json.hpp>

#include "models/json_read.hpp"

namespace brevane::models {

using namespace json_read;

Result<GetLogsParams> read_get_logs_params(const nlohmann::json& value) {
  static constexpr std::string_view kKeys[] = {"projectId", "filterConfig", "limit", "beforeId"};
  static constexpr RecordShape kShape{"struct GetLogsParams", "struct GetLogsParams with 4 elements", 1, kKeys};
  BREVANE_TRY_ASSIGN(const auto r, RecordReader::open(value, kShape));
  GetLogsParams out;
  // A missing key leaves this empty instead of failing here, so an error in "limit" is reported
  // ahead of an absent "projectId".
  BREVANE_TRY_ASSIGN(auto project_id, required_field<std::string>(r, 0, read_string));
  BREVANE_TRY_ASSIGN(out.filter_config, optional_field<FilterConfig>(r, 1, read_filter_config));
  BREVANE_TRY_ASSIGN(out.limit, optional_field<std::int64_t>(r, 2, read_i64));
  BREVANE_TRY_ASSIGN(out.before_id, optional_field<std::int64_t>(r, 3, read_i64));
  BREVANE_TRY(r.finish());
  // This check must come before the dereference below.
  if (!project_id) return missing_field(kKeys[0]);
  out.project_id = std::move(*project_id);
  return out;
}

}  // namespace brevane::models
