#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "utils/result.hpp"

namespace brevane::commands {

// How the `claude` tool is run: where to find it and how long to wait for it.
struct ClaudeOptions {
  std::optional<std::string> search_path;  // PATH syntax; nothing means our own PATH
  std::chrono::milliseconds check_limit{std::chrono::seconds(30)};
  std::chrono::milliseconds register_limit{std::chrono::seconds(120)};
};

// Answers of the check, as the page knows them.
inline constexpr auto kRegistered = "registered";
inline constexpr auto kNotRegistered = "not_registered";
inline constexpr auto kCliNotFound = "cli_not_found";

// Runs `claude mcp get brevane`: "registered" on a normal exit with status 0, "cli_not_found" when the
// tool cannot be started, "not_registered" for any other ending (time-out included). Never fails.
[[nodiscard]] std::string check_claude_mcp(const ClaudeOptions& options = {});

// Runs the registration line `claude mcp add brevane --transport http http://localhost:17655/mcp --scope
// user`, the one line used both at start-up and on request. Fails with "Claude CLI not found: {}" when
// the tool cannot be started, with its trimmed standard error when it ends unsuccessfully, or with a
// time-out text when it does not finish within the limit.
[[nodiscard]] Status register_claude_mcp(const ClaudeOptions& options = {});

}  // namespace brevane::commands
