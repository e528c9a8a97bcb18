#include "services/ingest_store.hpp"

#include "db/errors.hpp"
#include "db/transaction.hpp"
#include "queries/buckets.hpp"
#include "queries/logs.hpp"
#include "queries/tags.hpp"
#include "queries/workspaces.hpp"
#include "services/projects.hpp"
#include "utils/rfc3339.hpp"

namespace brevane::services::ingest {

namespace {

constexpr std::string_view kLevelTag = "log_level";

// Part of one batch stored in one transaction: its project step and/or a range of its records.
struct Slice {
  PendingBatch* batch;
  bool with_project;
  std::size_t first;
  std::size_t last;  // one past
};

struct SliceOutcome {
  StoredBatch stored;
  std::vector<std::size_t> stored_index;  // index into the batch's records of each stored record
  std::size_t lost = 0;
  std::optional<Error> failure;
};

// One pass of slices inside one transaction. When `ended` is set, the transaction's work is void.
struct Pass {
  std::vector<SliceOutcome> slices;
  std::optional<Error> ended;
  bool stale_cache = false;
  KnownRows::Learned learned;
};

bool storable(const models::LogEntry& e) {
  return !e.level.empty() && !e.bucket.empty() && !e.message.empty();
}

void drop(SliceOutcome& out, const Error& error) {
  ++out.lost;
  if (!out.failure) out.failure = error;
}

class PassRunner {
 public:
  PassRunner(db::Connection& conn, const KnownRows* known) : conn_(conn), known_(known) {}

  Pass run(std::span<const Slice> slices) {
    pass_.slices.resize(slices.size());
    for (std::size_t s = 0; s < slices.size(); ++s) {
      if (!run_slice(slices[s], pass_.slices[s])) break;
    }
    return std::move(pass_);
  }

 private:
  // Whether the failure ends the pass: it ended the transaction, concerns more than its statement, or
  // is a foreign key that a cached row may have broken.
  bool ends(const Error& error) {
    if (known_ != nullptr && db::is_foreign_key_failure(error)) pass_.stale_cache = true;
    if (pass_.stale_cache || !conn_.in_transaction() || !db::concerns_only_the_statement(error)) {
      pass_.ended = error;
      return true;
    }
    return false;
  }

  Result<bool> ensure_project(const models::ProjectId& project_id) {
    if (known_ != nullptr && known_->has_project(project_id)) return false;
    BREVANE_TRY_ASSIGN(const bool created, services::projects::ensure_exists(conn_, project_id));
    pass_.learned.projects.push_back(project_id.value);
    return created;
  }

  Result<queries::buckets::EnsuredBucket> ensure_bucket(const models::ProjectId& project_id,
                                                        const std::string& name) {
    models::BucketId id = queries::buckets::id_of(project_id, name);
    if (known_ != nullptr && known_->has_bucket(id))
      return queries::buckets::EnsuredBucket{std::move(id), false};
    BREVANE_TRY_ASSIGN(auto bucket, queries::buckets::ensure_exists(conn_, project_id, name));
    pass_.learned.buckets.push_back(bucket.id.value);
    return bucket;
  }

  // Links every pair of the tag set; tells whether a pair was new. The first failure ends it.
  Result<bool> link_tags(const models::ProjectId& project_id, const models::LogId& log_id) {
    bool created = false;
    for (const auto& [key, value] : tag_set_) {
      std::optional<std::int64_t> id =
          known_ != nullptr ? known_->tag_id(project_id, key, value) : std::nullopt;
      if (!id) {
        BREVANE_TRY_ASSIGN(const queries::tags::EnsuredTag tag,
                           queries::tags::ensure_tag(conn_, project_id, key, value));
        created = created || tag.created;
        id = tag.id;
        pass_.learned.tags.emplace_back(KnownRows::tag_key(project_id, key, value), tag.id);
      }
      BREVANE_TRY(queries::tags::link_log_tag(conn_, log_id, *id));
    }
    return created;
  }

  bool run_project(const models::ProjectId& project_id, SliceOutcome& out) {
    const Result<bool> project = ensure_project(project_id);
    if (!project.ok()) return !ends(project.error());  // otherwise dropped: the records go on
    if (!*project) return true;
    const Result<std::string> workspace = queries::workspaces::get_default_id(conn_);
    if (!workspace.ok() && ends(workspace.error())) return false;
    out.stored.created_project = models::Project{
        project_id.value, workspace.ok() ? *workspace : std::string(queries::workspaces::kDefaultId),
        project_id.value, utils::now_rfc3339()};
    return true;
  }

  // false when the pass ends.
  bool run_slice(const Slice& slice, SliceOutcome& out) {
    const models::ProjectId project_id{slice.batch->project_id};
    if (slice.with_project && !run_project(project_id, out)) return false;
    for (std::size_t i = slice.first; i < slice.last; ++i) {
      const IngestRecord& record = slice.batch->records[i];
      const models::LogEntry& e = record.entry;
      if (!storable(e)) continue;
      const auto bucket = ensure_bucket(project_id, e.bucket);
      if (!bucket.ok()) {
        if (ends(bucket.error())) return false;
        drop(out, bucket.error());
        continue;
      }
      if (bucket->created) {
        out.stored.created_buckets.push_back(
            models::Bucket{bucket->id.value, project_id.value, e.bucket, utils::now_rfc3339()});
      }
      const Result<models::LogId> id =
          queries::logs::insert(conn_, e, bucket->id, record.context_json, record.tags_json);
      if (!id.ok()) {
        if (ends(id.error())) return false;
        drop(out, id.error());
        continue;
      }
      // The tag set: the client's tags with log_level holding the record's level, whatever they said.
      tag_set_.clear();
      if (e.tags) {
        for (const auto& [key, value] : *e.tags) {
          if (key != kLevelTag) tag_set_.emplace_back(key, value);
        }
      }
      tag_set_.emplace_back(kLevelTag, e.level);
      const Result<bool> tagged = link_tags(project_id, *id);
      if (!tagged.ok() && ends(tagged.error())) return false;
      StoredRecord stored;
      stored.entry.id = id->value;
      stored.new_tag_value = tagged.ok() && *tagged;
      out.stored.records.push_back(std::move(stored));
      out.stored_index.push_back(i);
    }
    return true;
  }

  db::Connection& conn_;
  const KnownRows* known_;
  Pass pass_;
  std::vector<queries::tags::TagPair> tag_set_;
};

// BEGIN IMMEDIATE, waiting for as long as another connection holds the write lock (each try waits the
// connection's busy time-out).
Result<db::Transaction> begin_waiting(db::Connection& conn) {
  for (;;) {
    Result<db::Transaction> tx = db::Transaction::begin(conn, db::Transaction::Mode::immediate);
    if (tx.ok() || !db::is_busy(tx.error())) return tx;
  }
}

// Runs the slices in one transaction and commits; the pass tells how it went.
Pass run_in_transaction(db::Connection& conn, KnownRows* known, std::span<const Slice> slices) {
  Result<db::Transaction> tx = begin_waiting(conn);
  if (!tx.ok()) {
    Pass failed;
    failed.ended = tx.error();
    return failed;
  }
  Pass pass = PassRunner(conn, known).run(slices);
  if (pass.ended) return pass;  // the transaction rolls back
  if (Status committed = tx->commit(); !committed.ok()) {
    pass.ended = committed.error();
    return pass;
  }
  if (known != nullptr) known->learn(std::move(pass.learned));
  return pass;
}

void append(SliceOutcome& into, SliceOutcome part) {
  if (part.stored.created_project) into.stored.created_project = std::move(part.stored.created_project);
  for (auto& b : part.stored.created_buckets)
    into.stored.created_buckets.push_back(std::move(b));
  for (auto& r : part.stored.records)
    into.stored.records.push_back(std::move(r));
  into.stored_index.insert(into.stored_index.end(), part.stored_index.begin(), part.stored_index.end());
  into.lost += part.lost;
  if (!into.failure && part.failure) into.failure = std::move(part.failure);
}

// The batch record by record, each in its own transaction (its project first). A record whose
// transaction fails is lost. When no transaction can begin at all (the caller holds one), the statements
// run in the caller's transaction as they come.
SliceOutcome store_record_by_record(db::Connection& conn, PendingBatch& batch) {
  SliceOutcome out;
  auto one = [&](Slice slice) {
    Result<db::Transaction> tx = begin_waiting(conn);
    Pass pass = PassRunner(conn, nullptr).run(std::span<const Slice>(&slice, 1));
    std::optional<Error> failed = std::move(pass.ended);
    if (!failed && tx.ok()) {
      if (Status committed = tx->commit(); !committed.ok()) failed = committed.error();
    }
    // In the caller's transaction what ran stays, even up to a failure; in its own it rolled back.
    if (!failed || !tx.ok()) append(out, std::move(pass.slices[0]));
    if (failed && slice.first < slice.last && storable(batch.records[slice.first].entry)) drop(out, *failed);
  };
  one(Slice{&batch, true, 0, 0});
  for (std::size_t i = 0; i < batch.records.size(); ++i)
    one(Slice{&batch, false, i, i + 1});
  return out;
}

BatchResult finish(PendingBatch& batch, SliceOutcome outcome) {
  BatchResult result{std::move(outcome.stored), outcome.lost, std::move(outcome.failure)};
  for (std::size_t k = 0; k < result.stored.records.size(); ++k) {
    const std::int64_t id = *result.stored.records[k].entry.id;
    result.stored.records[k].entry = std::move(batch.records[outcome.stored_index[k]].entry);
    result.stored.records[k].entry.id = id;
  }
  return result;
}

Slice whole(PendingBatch* batch) {
  return Slice{batch, true, 0, batch->records.size()};
}

}  // namespace

std::vector<BatchResult> store_batches(db::Connection& conn, KnownRows* known,
                                       std::span<PendingBatch* const> batches) {
  std::vector<BatchResult> results;
  results.reserve(batches.size());
  if (batches.size() > 1) {
    std::vector<Slice> slices;
    for (PendingBatch* b : batches)
      slices.push_back(whole(b));
    Pass pass = run_in_transaction(conn, known, slices);
    if (!pass.ended) {
      for (std::size_t b = 0; b < batches.size(); ++b)
        results.push_back(finish(*batches[b], std::move(pass.slices[b])));
      return results;
    }
    if (pass.stale_cache && known != nullptr) known->forget();
  }
  for (PendingBatch* b : batches) {
    const Slice slice = whole(b);
    Pass pass = run_in_transaction(conn, known, std::span<const Slice>(&slice, 1));
    if (!pass.ended) {
      results.push_back(finish(*b, std::move(pass.slices[0])));
      continue;
    }
    if (pass.stale_cache && known != nullptr) known->forget();
    results.push_back(finish(*b, store_record_by_record(conn, *b)));
  }
  return results;
}

BatchResult store_batch(db::Connection& conn, std::string_view project_id, std::vector<IngestRecord> records) {
  PendingBatch batch;
  batch.project_id = std::string(project_id);
  batch.records = std::move(records);
  PendingBatch* const one[] = {&batch};
  return std::move(store_batches(conn, nullptr, one).front());
}

BatchResult store_batch(db::Connection& conn, std::string_view project_id,
                        std::vector<models::SdkLogEntry> logs) {
  return store_batch(conn, project_id, prepare_records(project_id, std::move(logs)));
}

}  // namespace brevane::services::ingest
