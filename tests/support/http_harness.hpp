#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doubles/headless_shell.hpp"
#include "doubles/http_service.hpp"
#include "runtime/io_runtime.hpp"
#include "services/app_state.hpp"
#include "support/store.hpp"

namespace brevane::testing {

struct HttpReply {
  unsigned status = 0;
  std::map<std::string, std::string> headers;  // lower-case names; repeated ones joined by ", "
  std::string body;
  [[nodiscard]] std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
  [[nodiscard]] bool has(const std::string& name) const { return headers.count(name) > 0; }
};

// The HTTP service in-process on an ephemeral port over a temporary store and the headless shell.
// With a batcher, the live batches go out as events; without, the test reads the channel itself.
class HttpHarness {
 public:
  struct Options {
    bool batcher = false;
    http::Handler mcp;
    // When set, the service gets a pool of its own with this many connections (for per-connection
    // pragmas); `service_pool` is it.
    std::size_t pool_connections = 0;
  };
  HttpHarness() : HttpHarness(Options{}) {}
  explicit HttpHarness(Options options);
  ~HttpHarness();

  [[nodiscard]] std::uint16_t port() const { return service_->port(); }
  [[nodiscard]] std::string host() const { return "127.0.0.1:" + std::to_string(port()); }

  // One request on a fresh connection. Host is sent unless `headers` names one ("" leaves it out).
  HttpReply request(const std::string& method, const std::string& target, const std::string& body = {},
                    const std::map<std::string, std::string>& headers = {});
  HttpReply post_logs(const std::string& body, const std::map<std::string, std::string>& headers = {}) {
    return request("POST", "/logs", body, headers);
  }
  HttpReply get(const std::string& target) { return request("GET", target); }

  // Bytes written as they are, then one whole answer read back (head and body, as text), however long the
  // server takes.
  std::string answer_to(const std::string& bytes);

  // Bytes written as they are; everything read back until the server closes or `quiet` passes silently.
  std::string raw(const std::string& bytes, std::chrono::milliseconds quiet = std::chrono::milliseconds(300));

  // Waits until every task that queued on the state before this call is done.
  void barrier();

  // Channel items received so far (only without a batcher).
  std::vector<services::LogBatchItem> drain_channel();

  TestStore store;
  std::shared_ptr<db::Pool> service_pool;
  std::shared_ptr<shell::HeadlessShell> shell = std::make_shared<shell::HeadlessShell>();
  services::SharedAppState state;

 private:
  std::optional<runtime::Receiver<services::LogBatchItem>> rx_;
  std::unique_ptr<runtime::IoRuntime> batcher_runtime_;
  std::unique_ptr<http::Service> service_;
};

// A batch body with `n` records "m0".."m<n-1>" in bucket b, level info.
std::string batch_json(const std::string& project, int n, int first = 0);

}  // namespace brevane::testing
