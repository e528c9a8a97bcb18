#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/connection.hpp"
#include "models/ids.hpp"
#include "utils/result.hpp"

namespace brevane::queries::tags {

// Deletes every tag pair (and with them their tag-map rows); the outcome counts the deleted pairs.
[[nodiscard]] Result<db::Outcome> delete_all(db::Connection& conn);

// One tag pair of a project with the number of logs that carry it.
struct ValueCount {
  std::string key;
  std::string value;
  std::int64_t count = 0;
};

// The pairs that stored logs of the project carry, by key and then value (byte order).
[[nodiscard]] Result<std::vector<ValueCount>> get_values(db::Connection& conn,
                                                         const models::ProjectId& project_id);
// The same over the logs whose id is in (above, up_to] only: without `above` every log up to `up_to`; with it,
// a range of the tag map's primary key, so only the links of those logs are read.
[[nodiscard]] Result<std::vector<ValueCount>> get_values_in(db::Connection& conn,
                                                            const models::ProjectId& project_id,
                                                            std::optional<std::int64_t> above,
                                                            std::int64_t up_to);
[[nodiscard]] Result<db::Outcome> delete_by_project(db::Connection& conn, const models::ProjectId& project_id);
// The project's pairs that no log carries any more.
[[nodiscard]] Result<db::Outcome> delete_unused_of_project(db::Connection& conn,
                                                           const models::ProjectId& project_id);
// The same, for the project that owns the bucket.
[[nodiscard]] Result<db::Outcome> delete_unused_of_bucket_project(db::Connection& conn,
                                                                  const models::BucketId& bucket_id);

// A (key, value) pair of a log's tag set.
using TagPair = std::pair<std::string_view, std::string_view>;

// The id of the project's (key, value) pair, inserted when missing; tells whether it was inserted.
struct EnsuredTag {
  std::int64_t id = 0;
  bool created = false;
};
[[nodiscard]] Result<EnsuredTag> ensure_tag(db::Connection& conn, const models::ProjectId& project_id,
                                            std::string_view key, std::string_view value);
[[nodiscard]] Status link_log_tag(db::Connection& conn, const models::LogId& log_id, std::int64_t tag_id);

// Links the log to each (key, value) pair of the project, creating missing pairs; tells whether a new
// pair was created. The first failing statement ends it, pairs linked before stay.
[[nodiscard]] Result<bool> upsert_log_tags(db::Connection& conn, const models::ProjectId& project_id,
                                           std::span<const TagPair> tags, const models::LogId& log_id);

}  // namespace brevane::queries::tags
