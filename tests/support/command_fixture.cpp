/*
 * Fills a TestStore with rows by building SQL text, and wires a headless shell to a Dispatcher so
 * that a test can call commands against those rows. Windows and dispatcher come first; the seed
 * then adds projects before their logs. Values become SQL literals through quote and tags_json and
 * run through store.exec. A command takes the other path: call goes to the shell, whose handler
 * passes it to the dispatcher, which was given the same pool.
 */
#include "support/command_fixture.hpp"

#include <stdexcept>

namespace brevane::testing {
namespace {

// Doubles each single quote, as SQL requires inside a literal: it's becomes 'it''s'.
std::string quote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// An empty map gives the bare word NULL, so the column is null rather than text; {region: eu}
// gives '{"region":"eu"}'. Keys and values go in without JSON escaping, so callers must pass text
// that needs none.
std::string tags_json(const std::map<std::string, std::string>& tags) {
  if (tags.empty()) return "NULL";
  std::string out = "{";
  for (const auto& [key, value] : tags) {
    if (out.size() > 1) out += ",";
    out += "\"" + key + "\":\"" + value + "\"";
  }
  return quote(out + "}");
}

}  // namespace

CommandFixture::CommandFixture(bool seeded, commands::DispatcherOptions options) {
  shell.add_window("main");
  shell.add_window("settings");
  dispatcher = std::make_shared<commands::Dispatcher>(store.pool, shell, std::move(options));
  // The handler holds its own shared_ptr, so the dispatcher lives as long as the shell keeps the
  // handler.
  shell.on_command([d = dispatcher](shell::CommandCall call) { d->handle(std::move(call)); });
  if (!seeded) return;
  add_project("web");
  add_project("api");
  add_log("web", "frontend", "info", "page loaded", {{"region", "eu"}}, 1000);
  add_log("web", "backend", "error", "db failed", {{"region", "us"}}, 2000);
  add_log("web", "frontend", "warn", "slow_render 50%", {{"region", "eu"}, {"browser", "firefox"}}, 3000);
  add_log("api", "main", "info", "request ok", {}, 4000);
  add_log("web", "backend", "error", "Timeout", {{"region", "EU"}}, 5000);
  add_log("api", "main", "error", "request failed", {{"region", "eu"}}, 6000);
  // These updates address logs by id, so they depend on the order of the add_log calls above.
  store.exec("UPDATE logs SET context = '{\"b\":1,\"a\":[2]}' WHERE id = 1");
  store.exec("UPDATE logs SET trace_id = 't-2' WHERE id = 2");
}

void CommandFixture::add_project(const std::string& id) {
  store.exec("INSERT INTO projects (id, workspace_id, name) VALUES (" + quote(id) + ", 'default', " +
             quote(id) + ")");
  store.exec("INSERT INTO filters (id, project_id, parent_id, type, name, filter_config, position) VALUES (" +
             quote("filter-all-" + id) + ", " + quote(id) + ", NULL, 'filter', 'All Logs', '{}', 0)");
}

std::int64_t CommandFixture::add_log(const std::string& project, const std::string& bucket,
                                     const std::string& level, const std::string& message,
                                     const std::map<std::string, std::string>& tags, std::int64_t timestamp) {
  const std::string bucket_id = project + ":" + bucket;
  store.exec("INSERT OR IGNORE INTO buckets (id, project_id, name) VALUES (" + quote(bucket_id) + ", " +
             quote(project) + ", " + quote(bucket) + ")");
  store.exec("INSERT INTO logs (project_id, bucket_id, level, message, tags, timestamp) VALUES (" +
             quote(project) + ", " + quote(bucket_id) + ", " + quote(level) + ", " + quote(message) + ", " +
             tags_json(tags) + ", " + std::to_string(timestamp) + ")");
  // Finds the row just inserted, provided nothing else writes to logs between the two statements.
  const std::int64_t id = std::stoll(store.scalar("SELECT MAX(id) FROM logs"));
  auto all = tags;
  // A client tag named log_level is overridden in the mapping, while the tags column written above
  // keeps the client's value.
  all["log_level"] = level;
  for (const auto& [key, value] : all) {
    store.exec("INSERT OR IGNORE INTO tags (project_id, key, value) VALUES (" + quote(project) + ", " +
               quote(key) + ", " + quote(value) + ")");
    // The tag id is looked up because the insert above is ignored when the tag exists already.
    store.exec("INSERT INTO log_tag_map (log_id, tag_id) SELECT " + std::to_string(id) +
               ", id FROM tags WHERE project_id = " + quote(project) + " AND key = " + quote(key) +
               " AND value = " + quote(value));
  }
  return id;
}

Result<std::string> CommandFixture::call(const std::string& name, const std::string& args_json,
                                         const std::string& label) {
  return shell.invoke(label, name, args_json);
}

std::string answer_text(const Result<std::string>& answer) {
  return answer.ok() ? answer.value() : "error: " + answer.error().text;
}

}  // namespace brevane::testing
