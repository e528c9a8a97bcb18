#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "utils/result.hpp"

namespace brevane::utils {

struct ReplaceOptions {
  // The permission bits the new file must have; unset: 0666 less the umask.
  std::optional<mode_t> mode;
  // A file (the one replaced) whose permission bits and owner the new file takes where the file system
  // allows: an ordinary user cannot give a file away, and then owns it.
  std::optional<struct stat> like;
  // How a folder that refuses the new file (EACCES, EPERM, EROFS when it is made or renamed into place) is
  // reported, given the folder and the error number; unset: the operating system's text.
  std::function<Error(const std::string& folder, int err)> refused;
};

// Replaces the file at `path` (or creates it) with exactly `bytes`: they go to a temporary file beside it
// (".brevane-<uuid>.tmp"), are synced and renamed over `path`, and the folder is synced, so `path` is the
// old file or the new one at every moment and a failed write (a full disk, a quota) leaves the old one
// whole. The temporary file is removed when anything fails. `path` itself is renamed over: a link there
// is replaced, not followed. Fails with the operating system's text ("No space left on device (os error
// 28)").
[[nodiscard]] Status replace_file(const std::string& path, std::string_view bytes,
                                  const ReplaceOptions& options = {});

// Writes all of `bytes` to `fd`; answers 0 or the error number (a full disk shows as ENOSPC).
[[nodiscard]] int write_all(int fd, std::string_view bytes);

}  // namespace brevane::utils
