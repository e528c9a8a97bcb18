#pragma once

namespace brevane::shell {

// Ends the process at once with this code after flushing standard output and standard error. No
// destructor or exit handler runs, so detached threads that still use shared state cannot trip over
// objects destroyed under them.
[[noreturn]] void end_process(int code);

}  // namespace brevane::shell
