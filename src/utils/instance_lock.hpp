#pragma once

#include <sys/types.h>

#include <string>
#include <variant>

#include "utils/result.hpp"
#include "utils/unique_fd.hpp"

namespace brevane::utils {

// A write lock on a whole file (fcntl), held by this process while the value lives and released by the
// kernel however the process ends, so a crash leaves nothing stale. Child processes never get it: the
// descriptor is close-on-exec and such locks are not inherited.
class InstanceLock {
 public:
  explicit InstanceLock(UniqueFd fd) : fd_(std::move(fd)) {}

 private:
  UniqueFd fd_;
};

// Another process holds the lock.
struct LockHolder {
  pid_t pid = 0;  // 0 when the kernel does not say (a holder on another machine)
};

// Takes the lock of the file (created 0600 when missing), or names the process that holds it. Fails
// with the operating system's text when the file cannot be opened or locked.
[[nodiscard]] Result<std::variant<InstanceLock, LockHolder>> take_instance_lock(const std::string& path);

// Sends the signal to the holder of the lock on this file, only while that process has the file open (so
// a process that reused the number of an ended holder is never signalled); false when it was not sent.
[[nodiscard]] bool signal_lock_holder(const std::string& path, const LockHolder& holder, int signal);

}  // namespace brevane::utils
