#pragma once

#include <string_view>

namespace brevane::utils {

// Ends the process at once with this exit code. Standard output and error are flushed first; no
// destructor and no exit handler runs, because detached threads may still be using what they would
// tear down (the pool, the shared state).
[[noreturn]] void end_process(int code);

// Writes the line and a newline to standard error, then ends the process as end_process does.
[[noreturn]] void stop_process(std::string_view line, int code);

}  // namespace brevane::utils
