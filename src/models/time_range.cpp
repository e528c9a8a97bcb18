/*
 * Reads a time range from JSON through a record reader opened on a fixed list of keys.
 */
#include "models/time_range.hpp"

#include <nlohmann/json.hpp>

#include "models/json_read.hpp"

namespace brevane::models {

using namespace json_read;

Result<TimeRange> read_time_range(const nlohmann::json& value) {
  static constexpr std::string_view kKeys[] = {"preset", "from", "to"};
  static constexpr RecordShape kShape{"struct TimeRange", "", 0, kKeys};
  BREVANE_TRY_ASSIGN(const auto r, RecordReader::open(value, kShape));
  TimeRange out;
  // The numbers here and below are positions in `kKeys`, so reordering that array means changing
  // them too.
  BREVANE_TRY_ASSIGN(out.preset, optional_field<std::string>(r, 0, read_string));
  BREVANE_TRY_ASSIGN(out.from, optional_field<std::int64_t>(r, 1, read_i64));
  BREVANE_TRY_ASSIGN(out.to, optional_field<std::int64_t>(r, 2, read_i64));
  BREVANE_TRY(r.finish());
  return out;
}

}  // namespace brevane::models
