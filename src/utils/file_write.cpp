#include "utils/file_write.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "utils/os_error.hpp"

namespace brevane::utils {
namespace {

constexpr auto kNulInPath = "file name contained an unexpected NUL byte";

}  // namespace

Status write_whole_file(const std::string& path, std::string_view content) {
  if (path.find('\0') != std::string::npos) return make_error(ErrorKind::io, kNulInPath);
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return os_error(errno);

  // A write may take fewer bytes than asked (a full disk shows as ENOSPC on the next one).
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return os_error(err);
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  // Some file systems report a failed write-back only here.
  if (::close(fd) != 0 && errno != EINTR) return os_error(errno);
  return {};
}

}  // namespace brevane::utils
