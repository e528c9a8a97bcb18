#pragma once

#include <span>
#include <string_view>

#include "controllers/commands/context.hpp"

namespace brevane::commands {

// async: the body runs on a command worker; at_once: on the calling (main) thread before dispatch returns.
enum class Run { async, at_once };

struct Command {
  std::string_view name;
  Run run;
  bool uses_pool;  // the arguments begin with the pool, the shell's managed state
  Body body;
};

// The 35 commands the page can call, in the order of their areas.
[[nodiscard]] std::span<const Command> command_table();

// The command of exactly this name (byte for byte, case-sensitive), or nullptr.
[[nodiscard]] const Command* find_command(std::string_view name);

}  // namespace brevane::commands
