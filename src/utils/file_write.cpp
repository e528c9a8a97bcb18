#include "utils/file_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "utils/os_error.hpp"
#include "utils/uuid.hpp"

namespace brevane::utils {
namespace {

constexpr auto kNulInPath = "file name contained an unexpected NUL byte";

class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  // Closes now and reports what close reported: some file systems report a failed write-back only here.
  [[nodiscard]] int close_checked() {
    const int fd = fd_;
    fd_ = -1;
    return (::close(fd) != 0 && errno != EINTR) ? errno : 0;
  }

 private:
  int fd_;
};

// The temporary file beside the target; removed unless it was renamed into place.
class TempFile {
 public:
  explicit TempFile(std::string path) : path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (!placed_) ::unlink(path_.c_str());
  }
  [[nodiscard]] const std::string& path() const { return path_; }
  void placed() { placed_ = true; }

 private:
  std::string path_;
  bool placed_ = false;
};

int open_retrying(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A write may take fewer bytes than asked (a full disk shows as ENOSPC on the next one).
int write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// A link stays a link: its target is what gets replaced.
std::string resolved_target(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : path;
}

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

Status write_in_place(const std::string& path, std::string_view content) {
  OwnedFd fd(open_retrying(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) return os_error(errno);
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

  // The new text goes to a file beside the target and replaces it in one rename, so that a failed write
  // (a full disk, a quota) leaves the earlier file whole.
  const std::string folder = folder_of(target);
  std::string temp_path;
  int raw_fd = -1;
  for (int attempt = 0; attempt < 3 && raw_fd < 0; ++attempt) {
    temp_path = folder + "/.brevane-" + new_uuid_v4() + ".tmp";
    raw_fd = open_retrying(temp_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw_fd < 0 && errno != EEXIST) return os_error(errno);
  }
  if (raw_fd < 0) return os_error(EEXIST);
  OwnedFd fd(raw_fd);
  TempFile temp(temp_path);

  // A replaced file keeps its permissions (an export made private stays private) and, where allowed, owner.
  // Giving a file to another owner fails for ordinary users: the user then owns the new text.
  if (exists) {
    [[maybe_unused]] const int mode_set = ::fchmod(fd.get(), existing.st_mode & 07777);
    [[maybe_unused]] const int owner_set = ::fchown(fd.get(), existing.st_uid, existing.st_gid);
  }
  if (const int err = write_all(fd.get(), content); err != 0) return os_error(err);
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) return os_error(errno);
  if (const int err = fd.close_checked(); err != 0) return os_error(err);
  if (::rename(temp.path().c_str(), target.c_str()) != 0) return os_error(errno);
  temp.placed();

  // The rename itself reaches the disk with the folder's entry; a folder that cannot be synced is no failure.
  OwnedFd dir(open_retrying(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (dir.get() >= 0) ::fsync(dir.get());
  return {};
}

}  // namespace brevane::utils
