/*
 * Builds a plain-text listing of logs in one growing string. After the header, append_log adds
 * each entry's main line and its optional context and tags, and leaves the last line to
 * append_meta.
 */
#include "models/log_text.hpp"

#include <fmt/format.h>

#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "utils/log_time.hpp"
#include "utils/upper_case.hpp"

namespace brevane::models {
namespace {

void append_meta(std::string& out, const LogEntry& log) {
  const std::pair<std::string_view, const std::optional<std::string>*> fields[] = {
      {"traceId", &log.trace_id}, {"userId", &log.user_id}, {"sessionId", &log.session_id},
      {"env", &log.env},          {"app", &log.app_name},   {"version", &log.app_version},
  };
  // Also records whether anything was written: with no field present it stays true, and neither
  // the prefix nor the newline appears. With only env "prod" and version "1.2" the line is "
  // meta: env:prod, version:1.2".
  bool first = true;
  for (const auto& [label, value] : fields) {
    if (!value->has_value()) continue;  // an empty text is present and shown
    out += first ? "  meta: " : ", ";
    first = false;
    fmt::format_to(std::back_inserter(out), "{}:{}", label, **value);
  }
  if (!first) out += '\n';
}

void append_log(std::string& out, const LogEntry& log) {
  fmt::format_to(std::back_inserter(out), "[{}] [{}] [{}:{}] {}\n", utils::format_log_time(log.timestamp),
                 utils::to_upper_unicode(log.level), log.project_id, log.bucket, log.message);
  if (log.context) fmt::format_to(std::back_inserter(out), "  context: {}\n", log.context->dump());
  // An empty map gives no line, just like absent tags.
  if (log.tags && !log.tags->empty()) {
    out += "  tags: ";
    bool first = true;
    for (const auto& [key, value] : *log.tags) {
      if (!first) out += ", ";
      first = false;
      fmt::format_to(std::back_inserter(out), "{}:{}", key, value);
    }
    out += '\n';
  }
  append_meta(out, log);
}

}  // namespace

std::string format_logs_text(std::span<const LogEntry> logs, bool has_more) {
  // Comes before has_more is looked at, so an empty page never says that more is available.
  if (logs.empty()) return "No logs found.";
  std::string out = fmt::format("Found {} log(s){}:\n\n", logs.size(), has_more ? " (more available)" : "");
  for (const auto& log : logs)
    append_log(out, log);
  return out;
}

}  // namespace brevane::models
