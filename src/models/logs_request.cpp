/*
 * Parses the JSON text of a log batch in one forward pass, with a single cursor shared by the
 * helpers. The batch is an object or a two-element array; its logs go one by one to the record
 * reader, which passes each value on to the reader for that field's index. That index ties
 * together a field's key, its place in the array form and its bit in the set of seen keys. The
 * first step that fails ends the whole read, so a caller gets a full request or an error.
 */
#include "models/logs_request.hpp"

#include <array>

#include <nlohmann/json.hpp>

#include "utils/strict_json.hpp"

namespace brevane::models {

namespace {

using utils::StrictJsonCursor;

// Depth of a record inside a batch: the batch is 1, its logs list 2.
constexpr int kRecordDepth = 3;

// A null is accepted and leaves `out` as it was, which is empty in a fresh record. The quote is
// tested before reading so that the error can name both accepted forms.
Status optional_text(StrictJsonCursor& in, std::optional<std::string>& out) {
  BREVANE_TRY_ASSIGN(const bool is_null, in.null());
  if (is_null) return {};
  if (in.peek() != '"') return in.fail("expected a string or null");
  BREVANE_TRY_ASSIGN(out, in.string());
  return {};
}

Status required_text(StrictJsonCursor& in, std::string& out) {
  if (in.peek() != '"') return in.fail("expected a string");
  BREVANE_TRY_ASSIGN(out, in.string());
  return {};
}

// The depth passed in is the level of the value itself, and the cursor gets it together with the
// limit because the value may nest freely.
Status read_context(StrictJsonCursor& in, std::optional<utils::JsonValue>& out, int depth) {
  BREVANE_TRY_ASSIGN(const bool is_null, in.null());
  if (is_null) return {};
  BREVANE_TRY_ASSIGN(nlohmann::json value, in.value(depth, kMaxLogsRequestDepth));
  out.emplace(std::move(value));
  return {};
}

Status read_tags(StrictJsonCursor& in, std::optional<StringMap>& out, int depth) {
  BREVANE_TRY_ASSIGN(const bool is_null, in.null());
  if (is_null) return {};
  if (in.peek() != '{') return in.fail("expected an object of strings or null");
  // Tags are read by hand rather than through `value`, so the depth limit is checked here. One
  // check is enough, since the members must be strings and cannot nest further.
  if (depth > kMaxLogsRequestDepth) return in.deeper_than_allowed();
  BREVANE_TRY(in.expect('{'));
  StringMap tags;
  // An empty object still ends in an empty map, which differs from null, where no map is set.
  if (!in.consume('}')) {
    do {
      BREVANE_TRY_ASSIGN(std::string key, in.string());
      BREVANE_TRY(in.expect(':'));
      std::string value;
      BREVANE_TRY(required_text(in, value));
      tags.insert_or_assign(std::move(key), std::move(value));  // a repeated key keeps its last value
    } while (in.consume(','));
    BREVANE_TRY(in.expect('}'));
  }
  // Set only after the closing brace, so a failure halfway leaves no partial tags behind.
  out.emplace(std::move(tags));
  return {};
}

// The fields of a record in declaration order, which is also the order of its array form.
enum Field : int {
  kAppName,
  kAppVersion,
  kBucket,
  kContext,
  kEnv,
  kLevel,
  kMessage,
  kSessionId,
  kTags,
  kTimestamp,
  kTraceId,
  kUserId,
  // Must stay last: its value, 12, sizes the key table and bounds the array form.
  kFieldCount,
};

// Must keep the order of `Field`, because a position found here is used as the field number:
// "level" is at 5, and so is `kLevel`. A missing entry would leave an empty key at the end.
constexpr std::array<std::string_view, kFieldCount> kFieldKeys = {
    "appName", "appVersion", "bucket", "context",   "env",     "level",
    "message", "sessionId",  "tags",   "timestamp", "traceId", "userId",
};

// This holds because the two optional ids come last in `Field`: 12 fields less 2.
constexpr std::size_t kRequiredArrayFields = 10;  // traceId and userId may be left off

Status read_field(StrictJsonCursor& in, SdkLogEntry& e, int field, int depth) {
  switch (field) {
    case kAppName:
      return optional_text(in, e.app_name);
    case kAppVersion:
      return optional_text(in, e.app_version);
    case kBucket:
      return required_text(in, e.bucket);
    case kContext:
      return read_context(in, e.context, depth);
    case kEnv:
      return optional_text(in, e.env);
    case kLevel:
      return required_text(in, e.level);
    case kMessage:
      return required_text(in, e.message);
    case kSessionId:
      return optional_text(in, e.session_id);
    case kTags:
      return read_tags(in, e.tags, depth);
    case kTimestamp: {
      BREVANE_TRY_ASSIGN(e.timestamp, in.i64());
      return {};
    }
    case kTraceId:
      return optional_text(in, e.trace_id);
    case kUserId:
      return optional_text(in, e.user_id);
    default:
      return in.fail("unknown field");
  }
}

// Gives -1 for an unknown key, which the caller must test before using the result as a shift
// count.
int field_of(std::string_view key) {
  for (int i = 0; i < kFieldCount; ++i) {
    if (kFieldKeys[static_cast<std::size_t>(i)] == key) return i;
  }
  return -1;
}

Result<SdkLogEntry> read_record(StrictJsonCursor& in) {
  SdkLogEntry e;
  const char open = in.peek();
  if (open == '[') {
    BREVANE_TRY(in.expect('['));
    std::size_t n = 0;
    if (!in.consume(']')) {
      do {
        // Tested before the read, so a thirteenth element is refused here and `read_field` gets no
        // index above 11.
        if (n >= kFieldCount) return in.fail("too many elements in a record array");
        // A value inside a record is one level below it: 3 + 1 = 4.
        BREVANE_TRY(read_field(in, e, static_cast<int>(n), kRecordDepth + 1));
        ++n;
      } while (in.consume(','));
      BREVANE_TRY(in.expect(']'));
    }
    // The first ten places must be filled, with null where a field allows it. This is stricter
    // than the object form, where optional keys may be absent.
    if (n < kRequiredArrayFields) return in.fail("too few elements in a record array");
    return e;
  }
  if (open != '{') return in.fail("expected a record");
  BREVANE_TRY(in.expect('{'));
  unsigned seen = 0;
  if (!in.consume('}')) {
    do {
      BREVANE_TRY_ASSIGN(const std::string key, in.string());
      BREVANE_TRY(in.expect(':'));
      const int field = field_of(key);
      if (field < 0) {
        BREVANE_TRY(in.skip_value());
        // In a do-while loop `continue` goes to the condition, so the comma after the skipped
        // value is still consumed.
        continue;
      }
      // One bit per field: `tags` is field 8 and gets 256. A key counts as seen even if its value
      // is null.
      const unsigned bit = 1u << field;
      if ((seen & bit) != 0) return in.fail("duplicate field");
      seen |= bit;
      BREVANE_TRY(read_field(in, e, field, kRecordDepth + 1));
    } while (in.consume(','));
    BREVANE_TRY(in.expect('}'));
  }
  for (const int required : {kBucket, kLevel, kMessage, kTimestamp}) {
    if ((seen & (1u << required)) == 0) return in.fail("missing field");
  }
  return e;
}

Status read_logs(StrictJsonCursor& in, std::vector<SdkLogEntry>& logs, std::size_t max_records) {
  if (in.peek() != '[') return in.fail("expected the logs array");
  BREVANE_TRY(in.expect('['));
  if (in.consume(']')) return {};
  do {
    // Checked before the next record is parsed: with a limit of 2, two records pass and the start
    // of a third stops the read, whatever it holds. It carries its own error kind, unlike the
    // syntax failures.
    if (logs.size() >= max_records) return make_error(ErrorKind::too_large, kTooManyRecords);
    BREVANE_TRY_ASSIGN(SdkLogEntry e, read_record(in));
    logs.push_back(std::move(e));
  } while (in.consume(','));
  return in.expect(']');
}

}  // namespace

Result<LogsRequest> read_logs_request(std::string_view body, std::size_t max_records) {
  StrictJsonCursor in(body);
  LogsRequest req;
  const char open = in.peek();
  if (open == '[') {
    BREVANE_TRY(in.expect('['));
    // Without this test an empty array would be reported as a missing logs array instead of a
    // short batch.
    if (in.peek() == ']') return in.fail("too few elements in the batch array");
    BREVANE_TRY(read_logs(in, req.logs, max_records));
    if (!in.consume(',')) return in.fail("too few elements in the batch array");
    BREVANE_TRY(required_text(in, req.project_id));
    if (in.peek() == ',') return in.fail("too many elements in the batch array");
    BREVANE_TRY(in.expect(']'));
  } else if (open == '{') {
    BREVANE_TRY(in.expect('{'));
    bool seen_logs = false;
    bool seen_project = false;
    if (!in.consume('}')) {
      do {
        BREVANE_TRY_ASSIGN(const std::string key, in.string());
        BREVANE_TRY(in.expect(':'));
        if (key == "logs") {
          if (seen_logs) return in.fail("duplicate field");
          seen_logs = true;
          BREVANE_TRY(read_logs(in, req.logs, max_records));
        } else if (key == "projectId") {
          if (seen_project) return in.fail("duplicate field");
          seen_project = true;
          BREVANE_TRY(required_text(in, req.project_id));
        } else {
          BREVANE_TRY(in.skip_value());
        }
      } while (in.consume(','));
      BREVANE_TRY(in.expect('}'));
    }
    // An empty object also ends up here and fails. Empty `logs` are accepted, as only the presence
    // of the key counts.
    if (!seen_logs || !seen_project) return in.fail("missing field");
  } else {
    return in.fail("expected a batch object");
  }
  if (!in.at_end()) return in.fail("trailing characters");
  return req;
}

}  // namespace brevane::models
