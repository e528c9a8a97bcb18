#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "db/connection.hpp"
#include "utils/result.hpp"

namespace brevane::queries::tags {

// Deletes every tag pair (and with them their tag-map rows); the outcome counts the deleted pairs.
[[nodiscard]] Result<db::Outcome> delete_all(db::Connection& conn);

// A (key, value) pair of a log's tag set.
using TagPair = std::pair<std::string_view, std::string_view>;

// Links the log to each (key, value) pair of the project, creating missing pairs; tells whether a new
// pair was created. The first failing statement ends it, pairs linked before stay.
[[nodiscard]] Result<bool> upsert_log_tags(db::Connection& conn, std::string_view project_id,
                                           std::span<const TagPair> tags, std::int64_t log_id);

}  // namespace brevane::queries::tags
