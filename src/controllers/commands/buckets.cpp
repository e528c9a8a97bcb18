/*
 * Command bodies that read their arguments, make one service call on a pool connection and answer
 * JSON text. The arguments come first, so a bad one returns its error before the pool is asked for
 * anything. Errors from the pool or the service pass to the caller unchanged.
 */
#include "controllers/commands/buckets.hpp"

#include "controllers/commands/answer.hpp"
#include "controllers/commands/id_args.hpp"
#include "services/buckets.hpp"

namespace brevane::commands::buckets {

Result<std::string> get_buckets(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto project_id, text_id<models::ProjectId>(args, "projectId"));
  BREVANE_TRY_ASSIGN(const auto list, context.pool->run([&](db::Connection& conn) {
    return services::buckets::list(conn, project_id);
  }));
  return models::to_json(list);
}

Result<std::string> get_bucket_settings(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto project_id, text_id<models::ProjectId>(args, "projectId"));
  BREVANE_TRY_ASSIGN(const auto list, context.pool->run([&](db::Connection& conn) {
    return services::buckets::get_settings(conn, project_id);
  }));
  return models::to_json(list);
}

Result<std::string> update_bucket_settings(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto bucket_id, text_id<models::BucketId>(args, "bucketId"));
  BREVANE_TRY_ASSIGN(const auto days, args.opt_i32("logRetentionDays"));
  // There is no value to show, so success becomes the text null and a failure keeps its error.
  return null_or(context.pool->run(
      [&](db::Connection& conn) { return services::buckets::update_settings(conn, bucket_id, days); }));
}

Result<std::string> get_bucket_log_counts(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto project_id, text_id<models::ProjectId>(args, "projectId"));
  // The one body here that hands the call's cancellation to the pool, so a page can abandon the
  // count.
  BREVANE_TRY_ASSIGN(const auto counts, context.pool->run(*context.cancel, [&](db::Connection& conn) {
    return services::buckets::log_counts(conn, project_id);
  }));
  // The answer is an object keyed by bucket id: a count of 3 for b1 gives {"b1":3}, and no counts
  // give {}.
  std::string out;
  utils::JsonWriter w(out);
  w.begin_object();
  for (const auto& [bucket_id, count] : counts)
    w.key(bucket_id.value).i64(count);
  w.end_object();
  return out;
}

Result<std::string> delete_bucket(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto bucket_id, text_id<models::BucketId>(args, "bucketId"));
  // Being a write, this runs without the call's cancellation and goes on even if the window closes
  // meanwhile.
  return null_or(
      context.pool->run([&](db::Connection& conn) { return services::buckets::remove(conn, bucket_id); }));
}

}  // namespace brevane::commands::buckets
