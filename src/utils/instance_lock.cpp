/*
 * Tries to take a write lock on a file without waiting and, when another process has it, reports
 * that process so that it can be signalled. On success the descriptor moves into the returned
 * lock, which keeps it open. Before signalling, the holder's open descriptors under /proc are
 * compared with the file, since a process number alone may have passed to another process.
 */
#include "utils/instance_lock.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "utils/os_error.hpp"

namespace brevane::utils {
namespace {

// The start and length stay 0, and a length of 0 reaches to the end of the file however far it
// grows.
struct flock whole_file(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

// Whether the process has a descriptor open on this very file.
bool holds_open(pid_t pid, const struct stat& file) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  struct CloseDir {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  const std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
  // A process that has ended, or whose folder may not be read, counts as not having the file open.
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    struct stat st {};
    // stat follows the /proc link to the open file itself; a descriptor closed in the meantime is
    // skipped.
    if (entry->d_name[0] == '.' || ::stat((folder + "/" + entry->d_name).c_str(), &st) != 0) continue;
    if (st.st_dev == file.st_dev && st.st_ino == file.st_ino) return true;
  }
  return false;
}

}  // namespace

Result<std::variant<InstanceLock, LockHolder>> take_instance_lock(const std::string& path) {
  using Outcome = std::variant<InstanceLock, LockHolder>;
  UniqueFd fd = open_retrying(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (!fd.valid()) return os_error(errno);
  // A holder may let go between the two calls: then the lock is tried again.
  for (;;) {
    struct flock take = whole_file(F_WRLCK);
    if (::fcntl(fd.get(), F_SETLK, &take) == 0) return Outcome(InstanceLock(std::move(fd)));
    if (errno == EINTR) continue;
    // POSIX allows either number for a lock held by someone else; other errors are real failures.
    if (errno != EACCES && errno != EAGAIN) return os_error(errno);
    struct flock held = whole_file(F_WRLCK);
    if (::fcntl(fd.get(), F_GETLK, &held) != 0) return os_error(errno);
    // F_GETLK overwrites the request with the blocking lock, or sets F_UNLCK when nothing blocks
    // any more.
    if (held.l_type != F_UNLCK) return Outcome(LockHolder{held.l_pid > 0 ? held.l_pid : 0});
  }
}

bool signal_lock_holder(const std::string& path, const LockHolder& holder, int signal) {
  struct stat file {};
  // The pid test comes first because kill treats 0 and negative numbers as process groups.
  if (holder.pid <= 0 || ::stat(path.c_str(), &file) != 0 || !holds_open(holder.pid, file)) return false;
  return ::kill(holder.pid, signal) == 0;
}

}  // namespace brevane::utils
