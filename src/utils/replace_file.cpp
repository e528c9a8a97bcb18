/*
 * Writes the new content to a uniquely named file in the target's folder, then renames it over the
 * target. The order matters: permissions and owner are applied before any content is written, and
 * the sync and checked close come before the rename, so that errors they report leave the target
 * untouched. A scope guard removes the temporary file on every return before the rename succeeds.
 */
#include "utils/replace_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "utils/os_error.hpp"
#include "utils/unique_fd.hpp"
#include "utils/uuid.hpp"

namespace brevane::utils {
namespace {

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

// The temporary file must share the target's folder because rename cannot cross file systems.
// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Only refusals of permission or a read-only file system reach the callback; others, such as
// ENOSPC, keep the system's text.
Error folder_error(const ReplaceOptions& options, const std::string& folder, int err) {
  if (options.refused && (err == EACCES || err == EPERM || err == EROFS)) return options.refused(folder, err);
  return os_error(err);
}

}  // namespace

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // write may take fewer bytes than offered: after 60 of 100, the next round offers the other
    // 40.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

Status replace_file(const std::string& path, std::string_view bytes, const ReplaceOptions& options) {
  const std::string folder = folder_of(path);
  std::string temp_path;
  UniqueFd fd;
  for (int attempt = 0; attempt < 3 && !fd.valid(); ++attempt) {
    temp_path = folder + "/.brevane-" + new_uuid_v4() + ".tmp";
    // O_EXCL refuses a name that already exists, so no other file is overwritten; a new name is
    // then tried, three in all.
    fd = open_retrying(temp_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (!fd.valid() && errno != EEXIST) return folder_error(options, folder, errno);
  }
  if (!fd.valid()) return os_error(EEXIST);
  // The guard starts only once the file has been created here, so it cannot remove someone else's.
  TempFile temp(temp_path);

  if (options.like) {
    // The mask drops the file type bits from st_mode. Failures here are tolerated, unlike that of
    // an explicit mode, which is applied afterwards and so wins.
    [[maybe_unused]] const int mode_set = ::fchmod(fd.get(), options.like->st_mode & 07777);
    [[maybe_unused]] const int owner_set = ::fchown(fd.get(), options.like->st_uid, options.like->st_gid);
  }
  if (options.mode && ::fchmod(fd.get(), *options.mode) != 0) return os_error(errno);
  if (const int err = write_all(fd.get(), bytes); err != 0) return os_error(err);
  // A file system that cannot sync a file (EINVAL, EROFS) still takes the rename.
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) return os_error(errno);
  // Some file systems report a failed write only at close, so this must be checked before the old
  // file is replaced.
  if (const int err = fd.close_checked(); err != 0) return os_error(err);
  if (::rename(temp.path().c_str(), path.c_str()) != 0) return folder_error(options, folder, errno);
  // The temporary name is gone now, so the guard must no longer unlink it.
  temp.placed();

  // The rename itself reaches the disk with the folder's entry; a folder that cannot be synced is no failure.
  const UniqueFd dir = open_retrying(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.valid()) ::fsync(dir.get());
  return {};
}

}  // namespace brevane::utils
