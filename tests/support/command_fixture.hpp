#pragma once

#include <map>
#include <memory>
#include <string>

#include "controllers/commands/dispatcher.hpp"
#include "doubles/headless_shell.hpp"
#include "support/store.hpp"

namespace brevane::testing {

// A store with the commands installed on a headless shell that has the windows `main` and `settings`.
// With `seeded`, the store holds what ingestion would have stored for two projects:
//   web: buckets web:frontend, web:backend; api: bucket api:main; each project with its "All Logs" filter;
//   logs 1..6 with their client tags and the log_level tag:
//     1 web frontend info  "page loaded"      region=eu               context {"b":1,"a":[2]}
//     2 web backend  error "db failed"        region=us               trace t-2
//     3 web frontend warn  "slow_render 50%"  region=eu browser=firefox
//     4 api main     info  "request ok"       (no tags)
//     5 web backend  error "Timeout"          region=EU
//     6 api main     error "request failed"   region=eu
//   timestamps 1000 * id.
struct CommandFixture {
  explicit CommandFixture(bool seeded = true, commands::DispatcherOptions options = {});

  // The call as the page of the window makes it, waiting for its answer.
  Result<std::string> call(const std::string& name, const std::string& args_json = "{}",
                           const std::string& label = "main");

  // As ingestion stores a log: the bucket made when missing, the row, each tag and log_level mapped.
  std::int64_t add_log(const std::string& project, const std::string& bucket, const std::string& level,
                       const std::string& message, const std::map<std::string, std::string>& tags,
                       std::int64_t timestamp);
  void add_project(const std::string& id);

  [[nodiscard]] std::string scalar(const std::string& sql) const { return store.scalar(sql); }

  TestStore store;
  shell::HeadlessShell shell;
  std::shared_ptr<commands::Dispatcher> dispatcher;
};

// The answer as the page would see it: the JSON text, or "error: " and the error text.
[[nodiscard]] std::string answer_text(const Result<std::string>& answer);

}  // namespace brevane::testing
