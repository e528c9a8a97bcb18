#pragma once

#include <memory>
#include <mutex>

#include "db/pool.hpp"
#include "shell/desktop.hpp"

namespace brevane::app {

// The state every desktop command receives: the database pool. The command handler is installed before
// the set-up hook opens the database, so the hook puts the pool in here; the shell delivers no page
// call before the hook has returned, so every command finds it.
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

// Installs the command dispatcher, reading the pool from `state` when a call arrives, as the shell's
// command handler. The dispatcher and `state` must live until the process ends.
void install_commands(shell::Desktop& desktop, CommandState& state);

}  // namespace brevane::app
