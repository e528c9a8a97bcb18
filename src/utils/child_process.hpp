#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utils/result.hpp"

namespace brevane::utils {

// How a child process ended, with everything it wrote.
struct ChildOutcome {
  enum class Ending { exited, signaled, timed_out };

  Ending ending = Ending::exited;
  int status = 0;  // the exit code when it exited, the signal number when a signal ended it
  std::string out;
  std::string err;

  // Only a normal exit with status 0 counts as success.
  [[nodiscard]] bool succeeded() const { return ending == Ending::exited && status == 0; }
};

struct ChildOptions {
  // Where to look for the program, in PATH syntax; nothing means the PATH of our own environment.
  std::optional<std::string> search_path;
  // The child (with its process group) is killed when it has not exited by then.
  std::chrono::milliseconds time_limit{30000};
};

// The program as found in the search path: empty and relative entries are skipped, and no other place is
// tried. A name holding a "/" is taken as it is. Fails with ENOENT, or EACCES when the only matches
// cannot be executed.
[[nodiscard]] Result<std::filesystem::path> find_program(std::string_view name, std::string_view search_path);

// Runs the program with a fixed argument vector and no shell: standard input from /dev/null, standard
// output and error captured in full (drained together, so neither pipe can fill up and stall the child),
// no other descriptor inherited, our environment and working directory. Waits until the child has exited
// and both pipes are closed, or until the time limit. An error means the child could not be started; its
// text is the operating system's ("No such file or directory (os error 2)").
[[nodiscard]] Result<ChildOutcome> run_child(std::string_view program, const std::vector<std::string>& args,
                                             const ChildOptions& options = {});

}  // namespace brevane::utils
