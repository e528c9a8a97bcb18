/*
 * Decodes percent-escaped text and reads query strings into typed records. parse_form_urlencoded
 * splits the query and decodes the pieces, and the two readers pass the values they know through
 * set_once, which refuses a second value for a field. Numbers go through parse_i64_text. Reading
 * stops at the first error in query order, and keys that a reader does not know are ignored.
 */
#include "controllers/http/query_string.hpp"

#include <fmt/format.h>

#include "utils/debug_quote.hpp"
#include "utils/utf8.hpp"

namespace brevane::http {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // No digit has this value, so callers can test for a bad character with a sign check.
  return -1;
}

// Invalid escapes ("%zz", a trailing "%") stay as they are.
std::string percent_decode(std::string_view s, bool plus_is_blank) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Two more characters must follow, so "%4" at the end is copied as it stands.
    if (c == '%' && i + 2 < s.size()) {
      const int hi = hex_digit(s[i + 1]);
      const int lo = hex_digit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // "%2F" gives 2 * 16 + 15 = 47, the slash. The result is one byte, perhaps only part of a
        // UTF-8 character.
        out.push_back(static_cast<char>(hi * 16 + lo));
        // Skips the two digits; the loop itself steps past the percent sign.
        i += 2;
        continue;
      }
    }
    out.push_back(plus_is_blank && c == '+' ? ' ' : c);
  }
  return out;
}

Error reading_error(std::string text) {
  return make_error(ErrorKind::invalid, std::move(text));
}

Error duplicate(std::string_view key) {
  return reading_error(fmt::format("duplicate field `{}`", key));
}

template <class V>
Status set_once(std::optional<V>& field, std::string_view key, Result<V> value) {
  // Checked before the value's own error, so "limit=1&limit=x" reports the duplicate, not the bad
  // number.
  if (field) return duplicate(key);
  if (!value.ok()) return std::move(value).error();
  field = std::move(value).value();
  return {};
}

}  // namespace

FormPairs parse_form_urlencoded(std::string_view query) {
  FormPairs pairs;
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    // Splitting comes before decoding, so an escaped "%26" or "%3D" ends up as text and never as a
    // separator.
    const std::string_view piece = query.substr(start, end - start);
    if (!piece.empty()) {
      const std::size_t eq = piece.find('=');
      const std::string_view key = piece.substr(0, eq);
      // "a=b=c" gives the value "b=c"; a piece without "=" is a key with an empty value.
      const std::string_view value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
      // UTF-8 is repaired only after decoding, since one character may be spread over several
      // escapes, as in "%C3%A9".
      pairs.emplace_back(utils::utf8_lossy(percent_decode(key, true)),
                         utils::utf8_lossy(percent_decode(value, true)));
    }
    // For the last piece this gives size + 1, which ends the loop; a trailing "&" first yields an
    // empty piece that is skipped.
    start = end + 1;
  }
  return pairs;
}

std::optional<std::string> percent_decode_utf8(std::string_view segment) {
  std::string decoded = percent_decode(segment, false);
  if (!utils::valid_utf8(decoded)) return std::nullopt;
  return decoded;
}

Result<std::int64_t> parse_i64_text(std::string_view text) {
  if (text.empty()) return reading_error("cannot parse integer from empty string");
  bool negative = false;
  std::string_view digits = text;
  if (digits[0] == '+' || digits[0] == '-') {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
    // A sign alone is reported as a bad digit, not as empty text.
    if (digits.empty()) return reading_error("invalid digit found in string");
  }
  // Accumulated towards the sign so that the minimum value fits.
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return reading_error("invalid digit found in string");
    const int d = c - '0';
    if (negative) {
      // The test comes before the multiplication, because signed overflow is undefined. Division
      // rounds towards zero, which makes this bound exact for negative values.
      if (value < (INT64_MIN + d) / 10) return reading_error("number too small to fit in target type");
      value = value * 10 - d;
    } else {
      // At 922337203685477580 a next digit 7 still fits and gives the maximum; for 8 the bound
      // drops to 922337203685477579 and the number is refused.
      if (value > (INT64_MAX - d) / 10) return reading_error("number too large to fit in target type");
      value = value * 10 + d;
    }
  }
  return value;
}

Result<models::LogsQuery> read_logs_query_string(std::string_view query) {
  models::LogsQuery q;
  // Optional here so that a repeated or missing key can be told from an empty value: "projectId="
  // is accepted as empty text.
  std::optional<std::string> project_id;
  for (auto& [key, value] : parse_form_urlencoded(query)) {
    if (key == "projectId") {
      BREVANE_TRY(set_once(project_id, key, Result<std::string>(std::move(value))));
    } else if (key == "level") {
      BREVANE_TRY(set_once(q.level, key, Result<std::string>(std::move(value))));
    } else if (key == "bucket") {
      BREVANE_TRY(set_once(q.bucket, key, Result<std::string>(std::move(value))));
    } else if (key == "search") {
      BREVANE_TRY(set_once(q.search, key, Result<std::string>(std::move(value))));
    } else if (key == "limit") {
      // Only the 64-bit range is checked here, so zero and negative numbers pass.
      BREVANE_TRY(set_once(q.limit, key, parse_i64_text(value)));
    } else if (key == "since") {
      BREVANE_TRY(set_once(q.since, key, parse_i64_text(value)));
    } else if (key == "until") {
      BREVANE_TRY(set_once(q.until, key, parse_i64_text(value)));
    } else if (key == "beforeId") {
      BREVANE_TRY(set_once(q.before_id, key, parse_i64_text(value)));
    } else if (key == "tags") {
      // A map cannot be written in a query string.
      return reading_error(fmt::format("invalid type: string {}, expected a map", utils::debug_quoted(value)));
    }
  }
  // Tested after the loop, so an error in another field is reported before a missing project.
  if (!project_id) return reading_error("missing field `projectId`");
  q.project_id = std::move(*project_id);
  return q;
}

Result<TailQuery> read_tail_query_string(std::string_view query) {
  TailQuery q;
  // Unlike the reader above, this one has no required key: an empty query gives a record with both
  // fields unset.
  for (auto& [key, value] : parse_form_urlencoded(query)) {
    if (key == "limit") {
      BREVANE_TRY(set_once(q.limit, key, parse_i64_text(value)));
    } else if (key == "level") {
      BREVANE_TRY(set_once(q.level, key, Result<std::string>(std::move(value))));
    }
  }
  return q;
}

}  // namespace brevane::http
