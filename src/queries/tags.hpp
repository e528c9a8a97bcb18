#pragma once

#include "db/connection.hpp"
#include "utils/result.hpp"

namespace brevane::queries::tags {

// Deletes every tag pair (and with them their tag-map rows); the outcome counts the deleted pairs.
[[nodiscard]] Result<db::Outcome> delete_all(db::Connection& conn);

}  // namespace brevane::queries::tags
