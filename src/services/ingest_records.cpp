/*
 * Turns received records into the form the store writes, and estimates the memory a batch of them
 * holds. Each record is moved into a log entry, from which its column texts are then made; the
 * estimate later walks the finished records, adding vector slots, heap texts and tree nodes.
 */
#include "services/ingest_records.hpp"

#include "queries/logs.hpp"

namespace brevane::services::ingest {

namespace {

// The longest text a std::string holds inside itself (libstdc++): a longer one owns a heap block of its
// capacity and the terminating NUL.
constexpr std::size_t kSmallStringCapacity = 15;

std::size_t heap_text(const std::string& s) {
  // A capacity of 15 adds 0, as those bytes lie inside the string object; a capacity of 30 adds
  // 31.
  return s.capacity() > kSmallStringCapacity ? s.capacity() + 1 : 0;
}
std::size_t heap_text(const std::optional<std::string>& s) {
  return s ? heap_text(*s) : 0;
}

}  // namespace

models::LogEntry to_log_entry(std::string_view project_id, models::SdkLogEntry r) {
  models::LogEntry e;
  e.project_id = std::string(project_id);
  e.bucket = std::move(r.bucket);
  e.level = std::move(r.level);
  e.message = std::move(r.message);
  e.context = std::move(r.context);
  e.tags = std::move(r.tags);
  e.timestamp = r.timestamp;
  e.trace_id = std::move(r.trace_id);
  e.user_id = std::move(r.user_id);
  e.session_id = std::move(r.session_id);
  e.env = std::move(r.env);
  e.app_name = std::move(r.app_name);
  e.app_version = std::move(r.app_version);
  return e;
}

std::vector<IngestRecord> prepare_records(std::string_view project_id, std::vector<models::SdkLogEntry> logs) {
  std::vector<IngestRecord> out;
  out.reserve(logs.size());
  for (auto& r : logs) {
    IngestRecord rec{to_log_entry(project_id, std::move(r)), std::nullopt, std::nullopt};
    // Both texts are read from the new entry, since the received record has been moved from by
    // now.
    rec.context_json = queries::logs::context_column(rec.entry);
    rec.tags_json = queries::logs::tags_column(rec.entry);
    out.push_back(std::move(rec));
  }
  return out;
}

std::size_t held_bytes(const std::vector<IngestRecord>& records) {
  // Tree nodes of a map entry and of a parsed JSON value cost about this much beyond their texts.
  constexpr std::size_t kMapNode = 64;
  constexpr std::size_t kContextPerByte = 3;
  // Capacity rather than size, because reserved slots take memory even when unfilled. This also
  // covers the in-object part of every string, so heap_text must not count it again.
  std::size_t total = records.capacity() * sizeof(IngestRecord);
  for (const auto& r : records) {
    const models::LogEntry& e = r.entry;
    total += heap_text(e.project_id) + heap_text(e.bucket) + heap_text(e.level) + heap_text(e.message) +
             heap_text(e.trace_id) + heap_text(e.user_id) + heap_text(e.session_id) + heap_text(e.env) +
             heap_text(e.app_name) + heap_text(e.app_version) + heap_text(r.context_json) +
             heap_text(r.tags_json);
    // The parsed context is not walked but judged by its text: 100 bytes of JSON add 300 here,
    // besides the text's own heap block.
    if (r.context_json) total += kContextPerByte * r.context_json->size();
    if (e.tags) {
      for (const auto& [k, v] : *e.tags)
        total += kMapNode + heap_text(k) + heap_text(v);
    }
  }
  return total;
}

}  // namespace brevane::services::ingest
