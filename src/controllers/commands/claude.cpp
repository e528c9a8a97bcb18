/*
 * Asks the claude tool whether brevane is registered with it, and registers it, by running the
 * tool as a child process with a time limit. Both functions tell a child that could not be run
 * from one that ended badly, but the check folds this into three fixed words while the
 * registration returns an error with the cause.
 */
#include "controllers/commands/claude.hpp"

#include <vector>

#include <fmt/format.h>

#include "utils/child_process.hpp"
#include "utils/utf8.hpp"

namespace brevane::commands {
namespace {

constexpr auto kProgram = "claude";
constexpr auto kCliNotFoundError = "Claude CLI not found: {}";
constexpr auto kTimedOutError = "Claude CLI did not finish within {} s";

// Built on the first call and kept for the program's life, so the reference stays valid.
const std::vector<std::string>& check_line() {
  static const std::vector<std::string> line{"mcp", "get", "brevane"};
  return line;
}

const std::vector<std::string>& register_line() {
  static const std::vector<std::string> line{
      "mcp", "add", "brevane", "--transport", "http", "http://localhost:17655/mcp", "--scope", "user"};
  return line;
}

}  // namespace

std::string check_claude_mcp(const ClaudeOptions& options) {
  const auto outcome = utils::run_child(
      kProgram, check_line(), {.search_path = options.search_path, .time_limit = options.check_limit});
  if (!outcome.ok()) return kCliNotFound;
  return outcome->succeeded() ? kRegistered : kNotRegistered;
}

Status register_claude_mcp(const ClaudeOptions& options) {
  const auto outcome = utils::run_child(
      kProgram, register_line(), {.search_path = options.search_path, .time_limit = options.register_limit});
  if (!outcome.ok()) return make_error(ErrorKind::io, fmt::format(kCliNotFoundError, outcome.error().text));
  if (outcome->succeeded()) return {};
  // Tested before standard error is used, since a child stopped by the limit may have written
  // nothing that explains it.
  if (outcome->ending == utils::ChildOutcome::Ending::timed_out) {
    // Whole seconds, rounded down: the default limit reads 120, and 1500 ms would read 1.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(options.register_limit).count();
    return make_error(ErrorKind::io, fmt::format(kTimedOutError, seconds));
  }
  // The tool's output may not be valid UTF-8, so it is repaired before it is trimmed and put into
  // the error.
  return make_error(ErrorKind::io, std::string(utils::trim_unicode_space(utils::utf8_lossy(outcome->err))));
}

}  // namespace brevane::commands
