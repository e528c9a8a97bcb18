/*
 * Turns received log records into rows and reports what was created. prepare_records builds the
 * entries and their column texts first, without a connection. store_batch then runs store_pass
 * inside a transaction and, if that transaction is lost or cannot be committed, runs it again over
 * the same entries without one. A pass therefore only reads the entries; they are moved into the
 * result after the last pass.
 */
#include "controllers/http/ingestion_store.hpp"

#include "db/transaction.hpp"
#include "queries/buckets.hpp"
#include "queries/logs.hpp"
#include "queries/tags.hpp"
#include "queries/workspaces.hpp"
#include "services/projects.hpp"
#include "utils/rfc3339.hpp"

namespace brevane::http {

namespace {

constexpr std::string_view kLevelTag = "log_level";

// The outcome of one pass. Its records carry only the id and the tag flag at first, and
// stored_index tells which entry belongs to each.
struct Pass {
  StoredBatch batch;
  std::vector<std::size_t> stored_index;  // index into the entries of each stored record
  bool aborted = false;                   // the transaction ended under us
};

// One pass over the batch. With `in_transaction`, a failure that ended the transaction stops the pass.
Pass store_pass(db::Connection& conn, std::string_view project_id, const std::vector<IngestRecord>& entries,
                bool in_transaction) {
  Pass pass;
  // Tells a failed statement from a lost transaction: only the latter makes earlier rows of the
  // pass void. Without a transaction this is false, so a failure costs no more than its own
  // record.
  auto lost_transaction = [&] { return in_transaction && !conn.in_transaction(); };

  const Result<bool> project = services::projects::ensure_exists(conn, project_id);
  if (!project.ok() && lost_transaction()) return Pass{{}, {}, true};
  // True means that the project was created just now. A failure that left the transaction alive is
  // passed over, and the records are still tried.
  if (project.ok() && *project) {
    const Result<std::string> workspace = queries::workspaces::get_default_id(conn);
    if (!workspace.ok() && lost_transaction()) return Pass{{}, {}, true};
    const std::string pid(project_id);
    pass.batch.created_project =
        models::Project{pid, workspace.ok() ? *workspace : std::string(queries::workspaces::kDefaultId), pid,
                        utils::now_rfc3339()};
  }

  std::vector<queries::tags::TagPair> tag_set;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const models::LogEntry& e = entries[i].entry;
    // Skipped records leave gaps, which is why stored_index is needed: if entry 1 of 0, 1, 2 is
    // skipped, it holds {0, 2}.
    if (e.level.empty() || e.bucket.empty() || e.message.empty()) continue;
    const auto bucket = queries::buckets::ensure_exists(conn, project_id, e.bucket);
    if (!bucket.ok()) {
      if (lost_transaction()) return Pass{{}, {}, true};
      continue;
    }
    // Noted before the log row is inserted, so a new bucket is reported even if its record then
    // fails.
    if (bucket->created) {
      pass.batch.created_buckets.push_back(
          models::Bucket{bucket->id, std::string(project_id), e.bucket, utils::now_rfc3339()});
    }
    const Result<std::int64_t> id =
        queries::logs::insert(conn, e, bucket->id, entries[i].context_json, entries[i].tags_json);
    if (!id.ok()) {
      if (lost_transaction()) return Pass{{}, {}, true};
      continue;
    }
    // The tag set: the client's tags with log_level holding the record's level, whatever they said.
    tag_set.clear();
    if (e.tags) {
      for (const auto& [key, value] : *e.tags) {
        // With level "error", the tags log_level=x and region=eu become region=eu and
        // log_level=error.
        if (key != kLevelTag) tag_set.emplace_back(key, value);
      }
    }
    tag_set.emplace_back(kLevelTag, e.level);
    const Result<bool> tagged = queries::tags::upsert_log_tags(conn, project_id, tag_set, *id);
    if (!tagged.ok() && lost_transaction()) return Pass{{}, {}, true};
    StoredRecord record;
    record.entry.id = *id;
    // If the tags fail while the transaction lives, the record still counts as stored, with the
    // flag false.
    record.new_tag_value = tagged.ok() && *tagged;
    pass.batch.records.push_back(std::move(record));
    pass.stored_index.push_back(i);
  }
  return pass;
}

}  // namespace

// Takes the record by value so that its texts can be moved. The id stays unset until store_batch
// fills it in.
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
    // Both column texts are made from rec.entry, because `r` has been moved from by now.
    rec.context_json = queries::logs::context_column(rec.entry);
    rec.tags_json = queries::logs::tags_column(rec.entry);
    out.push_back(std::move(rec));
  }
  return out;
}

StoredBatch store_batch(db::Connection& conn, std::string_view project_id,
                        std::vector<models::SdkLogEntry> logs) {
  return store_batch(conn, project_id, prepare_records(project_id, std::move(logs)));
}

StoredBatch store_batch(db::Connection& conn, std::string_view project_id, std::vector<IngestRecord> entries) {
  std::optional<Pass> done;
  if (auto tx = db::Transaction::begin(conn, db::Transaction::Mode::immediate); tx.ok()) {
    Pass pass = store_pass(conn, project_id, entries, true);
    // The pass counts only after a successful commit; otherwise its ids and created items are
    // dropped with it.
    if (!pass.aborted && tx->commit().ok()) done.emplace(std::move(pass));
  }
  // The transaction failed as a whole and left nothing behind: store the records one by one instead.
  if (!done) done.emplace(store_pass(conn, project_id, entries, false));

  StoredBatch batch = std::move(done->batch);
  for (std::size_t k = 0; k < batch.records.size(); ++k) {
    // The id is saved first, because the entry moved in on the next line has none and would
    // overwrite it.
    const std::int64_t id = *batch.records[k].entry.id;
    // Record k takes the entry it was stored from: with stored_index {0, 2}, record 1 takes entry
    // 2.
    batch.records[k].entry = std::move(entries[done->stored_index[k]].entry);
    batch.records[k].entry.id = id;
  }
  return batch;
}

}  // namespace brevane::http
