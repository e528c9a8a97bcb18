#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/logs_query.hpp"
#include "utils/result.hpp"

namespace brevane::http {

// The query record of GET /api/logs/tail.
struct TailQuery {
  std::optional<std::int64_t> limit;
  std::optional<std::string> level;
};

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded as the WHATWG URL Standard decodes it: pieces split at "&" (empty
// ones skipped), key and value split at the first "=", "+" as a blank, percent-escapes decoded, bytes
// that are not UTF-8 replaced by U+FFFD.
[[nodiscard]] FormPairs parse_form_urlencoded(std::string_view query);

// Percent-decodes a path segment ("+" stays); nothing when the result is not UTF-8.
[[nodiscard]] std::optional<std::string> percent_decode_utf8(std::string_view segment);

// The query string read into the endpoint's record. Errors carry the reading error alone, for example
// "duplicate field `projectId`"; the caller frames it.
[[nodiscard]] Result<models::LogsQuery> read_logs_query_string(std::string_view query);
[[nodiscard]] Result<TailQuery> read_tail_query_string(std::string_view query);

// A decimal 64-bit integer with an optional sign, with the standard parse errors as text.
[[nodiscard]] Result<std::int64_t> parse_i64_text(std::string_view text);

}  // namespace brevane::http
