/*
 * Writes log entries as JSON, one object or an array of them, with the keys in a fixed order.
 * Every key is written on each path, because an absent value becomes null instead of being
 * skipped. The array writer calls the entry writer for each element, and to_json returns the same
 * output as a string.
 */
#include "models/log_entry.hpp"

namespace brevane::models {

void write_json(utils::JsonWriter& w, const LogEntry& e) {
  w.begin_object();
  w.key("id").opt_i64(e.id);
  w.key("projectId").string(e.project_id);
  w.key("bucket").string(e.bucket);
  w.key("level").string(e.level);
  w.key("message").string(e.message);
  w.key("context");
  if (e.context) {
    utils::write_json(w, *e.context);
  } else {
    w.null();
  }
  w.key("tags");
  // Absent tags become null but an empty map becomes {}, so the two stay distinct.
  if (e.tags) {
    w.begin_object();
    for (const auto& [key, value] : *e.tags)
      w.key(key).string(value);
    w.end_object();
  } else {
    w.null();
  }
  w.key("timestamp").i64(e.timestamp);
  w.key("traceId").opt_string(e.trace_id);
  w.key("userId").opt_string(e.user_id);
  w.key("sessionId").opt_string(e.session_id);
  w.key("env").opt_string(e.env);
  w.key("appName").opt_string(e.app_name);
  w.key("appVersion").opt_string(e.app_version);
  w.end_object();
}

void write_json(utils::JsonWriter& w, std::span<const LogEntry> entries) {
  w.begin_array();
  for (const LogEntry& e : entries)
    write_json(w, e);
  w.end_array();
}

std::string to_json(const LogEntry& entry) {
  return utils::write_to_string(entry);
}
std::string to_json(std::span<const LogEntry> entries) {
  return utils::write_to_string(entries);
}

}  // namespace brevane::models
