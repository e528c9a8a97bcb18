#include "utils/file_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "utils/os_error.hpp"
#include "utils/replace_file.hpp"
#include "utils/unique_fd.hpp"

namespace brevane::utils {
namespace {

constexpr auto kNulInPath = "file name contained an unexpected NUL byte";

// A link stays a link: its target is what gets replaced.
std::string resolved_target(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : path;
}

Status write_in_place(const std::string& path, std::string_view content) {
  UniqueFd fd = open_retrying(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (!fd.valid()) return os_error(errno);
  if (const int err = write_all(fd.get(), content); err != 0) return os_error(err);
  if (const int err = fd.close_checked(); err != 0) return os_error(err);
  return {};
}

}  // namespace

Status write_whole_file(const std::string& path, std::string_view content) {
  if (path.find('\0') != std::string::npos) return make_error(ErrorKind::io, kNulInPath);
  const std::string target = resolved_target(path);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return os_error(EISDIR);
  // Devices and pipes cannot be replaced by a rename; they are written as they are.
  if (exists && !S_ISREG(existing.st_mode)) return write_in_place(target, content);
  // A replaced file keeps its permissions (an export made private stays private) and, where allowed, owner.
  ReplaceOptions options;
  if (exists) options.like = existing;
  return replace_file(target, content, options);
}

}  // namespace brevane::utils
