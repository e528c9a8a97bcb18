#pragma once

#include <memory>
#include <string>

#include "controllers/commands/args.hpp"
#include "controllers/commands/claude.hpp"
#include "db/pool.hpp"
#include "shell/desktop.hpp"
#include "utils/result.hpp"

namespace brevane::commands {

// What a command body receives besides its arguments: the pool (the shell's managed state), the shell,
// the label of the calling window (known to the shell, never taken from the page), how to run `claude`,
// and the call's cancellation, which only reads pass to the pool (a write is never interrupted).
struct Context {
  std::shared_ptr<db::Pool> pool;
  shell::Desktop* desktop = nullptr;
  std::string label;
  ClaudeOptions claude;
  std::shared_ptr<const db::Cancellation> cancel = db::never_cancelled();
};

// A command body answers JSON text ("null" when it produces nothing) or an error text.
using Body = Result<std::string> (*)(const Context& context, const Args& args);

inline constexpr auto kNull = "null";

}  // namespace brevane::commands
