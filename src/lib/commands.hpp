#pragma once

#include <memory>

#include "db/pool.hpp"
#include "shell/desktop.hpp"

namespace brevane::app {

// Installs the command dispatcher over the pool as the shell's command handler. The dispatcher lives
// until the process ends.
void install_commands(shell::Desktop& desktop, std::shared_ptr<db::Pool> pool);

}  // namespace brevane::app
