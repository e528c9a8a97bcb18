#pragma once

#include <memory>
#include <mutex>

#include "db/pool.hpp"

namespace brevane::app {

// The state every desktop command receives: the database pool. The command handler is installed before
// the set-up hook opens the database, so the hook puts the pool in here; no page call is delivered
// before the hook has returned, so every command finds it.
class CommandState {
 public:
  void manage(std::shared_ptr<db::Pool> pool) {
    std::lock_guard lock(mutex_);
    pool_ = std::move(pool);
  }

  [[nodiscard]] std::shared_ptr<db::Pool> pool() const {
    std::lock_guard lock(mutex_);
    return pool_;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<db::Pool> pool_;
};

}  // namespace brevane::app
