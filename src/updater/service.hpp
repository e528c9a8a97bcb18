#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/io_runtime.hpp"
#include "updater/settings.hpp"
#include "updater/updater.hpp"
#include "utils/result.hpp"

namespace brevane::updater {

// The updater as pages reach it. A check leaves the offer here under a resource id that the asking window
// holds; download, install and close name that id, so a page can never choose the address or signature
// of what gets installed. The network and disk work runs on one worker thread of its own, in order.
class UpdateService {
 public:
  // JSON text of the answer, or the error; called on the worker thread (or at once for bad ids).
  using Reply = std::function<void(Result<std::string>)>;

  UpdateService(UpdaterSettings settings, std::filesystem::path target);
  ~UpdateService();
  UpdateService(const UpdateService&) = delete;
  UpdateService& operator=(const UpdateService&) = delete;

  // Answers null, or the update record {rid, available, currentVersion, version, date, body, rawJson}.
  void check(const std::string& owner, Reply reply);
  // Downloads and verifies the offer; the verified file stays with the resource. Answers null.
  void download(const std::string& owner, std::int64_t rid, Reply reply);
  // Installs a downloaded update over the program. Answers null.
  void install(const std::string& owner, std::int64_t rid, Reply reply);
  void download_and_install(const std::string& owner, std::int64_t rid, Reply reply);
  // Forgets the resource; only its owner may close it.
  Status close(const std::string& owner, std::int64_t rid);
  // Forgets every resource of a window that has gone.
  void drop_owner(const std::string& owner);

 private:
  struct Resource {
    UpdateOffer offer;
    std::optional<std::string> verified;
  };
  using Key = std::pair<std::string, std::int64_t>;
  // What one request does with an offer.
  enum class Steps { download, install, download_and_install };

  std::shared_ptr<Resource> find(const std::string& owner, std::int64_t rid);
  void run(const std::string& owner, std::int64_t rid, Steps steps, Reply reply);
  // Runs `job` on the worker, after the jobs posted before it.
  void post(const Reply& reply, std::function<void()> job);

  std::atomic<bool> cancel_{false};
  UpdaterSettings settings_;
  const std::filesystem::path target_;

  std::mutex mutex_;
  std::map<Key, std::shared_ptr<Resource>> resources_;
  std::int64_t next_rid_ = 1;
  // One worker thread, so jobs run one at a time in order; or why there is none.
  Result<std::unique_ptr<runtime::IoRuntime>> worker_;
};

}  // namespace brevane::updater
