#pragma once

#include <string_view>

namespace brevane::app {

// Exit code of a start-up failure, and of the context thread failing while it builds the context.
constexpr int kStartupFailedExitCode = 1;
constexpr int kContextFailedExitCode = 101;

// Writes the line and a newline to standard error and ends the process at once (nothing further runs,
// no destructor under the threads already started).
[[noreturn]] void stop_process(std::string_view line, int code = kStartupFailedExitCode);

}  // namespace brevane::app
