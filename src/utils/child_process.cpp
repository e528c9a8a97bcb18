/*
 * Starts a program without a shell, collects its output and reports how it ended. The program is
 * looked up first, then two pipes and the spawn attributes are prepared, and a single poll loop
 * watches both pipes and the child's exit until all three are finished or the deadline passes.
 * Descriptors, spawn attributes and the child itself have owners that clean up on every return
 * path. The child is reaped once at most, and its state is kept in Child so that nothing signals
 * or waits for a process id already given back to the system.
 */
#include "utils/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "utils/os_error.hpp"
#include "utils/unique_fd.hpp"

extern char** environ;

namespace brevane::utils {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

Result<Pipe> make_pipe() {
  int fds[2];
  // Close-on-exec is set as the pipe is created, so a program started by another thread at the
  // same moment cannot inherit an end and hold the pipe open.
  if (::pipe2(fds, O_CLOEXEC) != 0) return os_error(errno);
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// The spawn attributes and file actions, destroyed with their owner.
struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attr{};
  // The flags record which init calls succeeded, since destroying an object that was never
  // initialised is undefined.
  bool actions_ready = false;
  bool attr_ready = false;

  SpawnSetup() = default;
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    if (actions_ready) posix_spawn_file_actions_destroy(&actions);
    if (attr_ready) posix_spawnattr_destroy(&attr);
  }

  // Returns 0 or an error number, as the posix_spawn functions do; they do not report through
  // errno.
  int prepare(int out_fd, int err_fd) {
    if (const int rc = posix_spawn_file_actions_init(&actions); rc != 0) return rc;
    actions_ready = true;
    if (const int rc = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        rc != 0)
      return rc;
    // File actions run in the order they are added: the pipe ends must be copied to 1 and 2 before
    // everything from 3 up is closed. The copies do not carry close-on-exec.
    if (const int rc = posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO); rc != 0) return rc;
    if (const int rc = posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO); rc != 0) return rc;
    // Descriptors that some library opened without close-on-exec must not leak into the child either.
    if (const int rc = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1); rc != 0)
      return rc;

    if (const int rc = posix_spawnattr_init(&attr); rc != 0) return rc;
    attr_ready = true;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // Its own process group, so that a time-out can end whatever it started; default signal handling and
    // an empty mask whatever our threads ignore or block.
    if (const int rc = posix_spawnattr_setpgroup(&attr, 0); rc != 0) return rc;
    if (const int rc = posix_spawnattr_setsigmask(&attr, &none); rc != 0) return rc;
    if (const int rc = posix_spawnattr_setsigdefault(&attr, &all); rc != 0) return rc;
    // The values set above take effect only when their flags are given here.
    return posix_spawnattr_setflags(&attr,
                                    POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
};

// Owns a started child: a child that is still running when this goes away is killed and reaped.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    // A reaped process id may already belong to another process, so it must not be signalled.
    if (reaped_) return;
    kill_group();
    wait_blocking();
  }

  [[nodiscard]] pid_t pid() const { return pid_; }
  [[nodiscard]] bool reaped() const { return reaped_; }
  [[nodiscard]] int status() const { return status_; }

  void kill_group() const {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);  // in case the group could not be set up
  }

  // true once the child has exited (and has been reaped).
  bool try_wait() {
    // A second waitpid on a reaped child would fail and overwrite the stored status with -1.
    if (reaped_) return true;
    int status = 0;
    pid_t rc;
    do {
      // WNOHANG makes this return 0 while the child still runs, which leaves reaped_ false.
      rc = ::waitpid(pid_, &status, WNOHANG);
    } while (rc < 0 && errno == EINTR);
    if (rc == pid_) {
      reaped_ = true;
      status_ = status;
    } else if (rc < 0) {
      reaped_ = true;  // someone else reaped it; nothing is left to wait for
      status_ = -1;
    }
    return reaped_;
  }

  void wait_blocking() {
    int status = 0;
    pid_t rc;
    do {
      rc = ::waitpid(pid_, &status, 0);
    } while (rc < 0 && errno == EINTR);
    reaped_ = true;
    // -1 marks an ending that could not be learned; run_child tests for it before using the wait
    // macros.
    status_ = rc == pid_ ? status : -1;
  }

 private:
  pid_t pid_;
  bool reaped_ = false;
  int status_ = 0;
};

// Sets exists even when the file cannot be run, which lets find_program tell EACCES from ENOENT.
// It is left alone when stat fails.
bool is_executable_file(const std::filesystem::path& path, bool& exists) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  exists = true;
  return S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Reads what is there; false at end of file or on a read error.
bool drain(int fd, std::string& into) {
  std::array<char, 65536> buffer;
  for (;;) {
    // At most one successful read per call: the pipe is blocking, so a second read after poll's
    // report could stall past the deadline. Data beyond 64 KiB is picked up on the next pass.
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n > 0) {
      into.append(buffer.data(), static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

int poll_timeout_ms(Clock::time_point deadline, bool tick) {
  // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning with a timeout of 0. A passed
  // deadline gives 0, because a negative timeout would make poll wait forever.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  const long long bounded = left < 0 ? 0 : left;
  // Without a process descriptor the exit is noticed by looking every few milliseconds.
  return static_cast<int>(tick && bounded > 20 ? 20 : bounded);
}

}  // namespace

Result<std::filesystem::path> find_program(std::string_view name, std::string_view search_path) {
  if (name.empty()) return os_error(ENOENT);
  // Not checked here; a missing or unusable file shows up as the error of posix_spawn.
  if (name.find('/') != std::string_view::npos) return std::filesystem::path(name);
  bool denied = false;
  for (;;) {
    const auto colon = search_path.find(':');
    const std::string_view entry = search_path.substr(0, colon);
    // With ":bin:/usr/bin" only "/usr/bin" is tried, so the working directory never decides which
    // program runs.
    if (!entry.empty() && entry.front() == '/') {
      const std::filesystem::path candidate = std::filesystem::path(entry) / name;
      bool exists = false;
      if (is_executable_file(candidate, exists)) return candidate;
      // The search goes on, since a later entry may hold a file that can be run.
      if (exists) denied = true;
    }
    if (colon == std::string_view::npos) break;
    search_path.remove_prefix(colon + 1);
  }
  return os_error(denied ? EACCES : ENOENT);
}

Result<ChildOutcome> run_child(std::string_view program, const std::vector<std::string>& args,
                               const ChildOptions& options) {
  std::string search_path;
  if (options.search_path) {
    search_path = *options.search_path;
  } else if (const char* path = std::getenv("PATH"); path != nullptr) {
    search_path = path;
  }
  BREVANE_TRY_ASSIGN(const auto executable, find_program(program, search_path));

  BREVANE_TRY_ASSIGN(Pipe out, make_pipe());
  BREVANE_TRY_ASSIGN(Pipe err, make_pipe());
  SpawnSetup setup;
  if (const int rc = setup.prepare(out.write.get(), err.write.get()); rc != 0) return os_error(rc);

  std::vector<std::string> argv_text;
  argv_text.reserve(args.size() + 1);
  // argv[0] is the name as the caller gave it, not the path that was found.
  argv_text.emplace_back(program);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(argv_text.size() + 1);
  // The pointers refer into argv_text, which must not change from here until the spawn.
  for (auto& arg : argv_text)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  const auto deadline = Clock::now() + options.time_limit;
  pid_t pid = 0;
  if (const int rc = ::posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
      rc != 0) {
    return os_error(rc);
  }
  Child child(pid);
  // Our copies of the write ends must be closed, or the read ends would never reach end of file.
  out.write.reset();
  err.write.reset();
  // Becomes readable when the child exits, so poll wakes at once. If the call fails, the loop
  // checks for the exit every 20 ms instead.
  UniqueFd exit_fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

  ChildOutcome outcome;
  bool timed_out = false;
  // All three must finish: output can still sit in the pipes after the exit, and a child may close
  // its output long before it exits.
  while (out.read.valid() || err.read.valid() || !child.reaped()) {
    // The descriptor stays readable after the exit, so it is no longer needed once the child is
    // reaped.
    if (child.reaped() && exit_fd.valid()) exit_fd.reset();
    std::array<pollfd, 3> fds{};
    std::array<int, 3> which{};
    nfds_t count = 0;
    // The poll set is rebuilt on each pass; which maps a slot back to its source (0 output, 1
    // errors, 2 exit), as slots shift when a pipe closes.
    const auto watch = [&](int fd, int what) {
      fds[count] = pollfd{fd, POLLIN, 0};
      which[count++] = what;
    };
    if (out.read.valid()) watch(out.read.get(), 0);
    if (err.read.valid()) watch(err.read.get(), 1);
    if (!child.reaped() && exit_fd.valid()) watch(exit_fd.get(), 2);

    if (Clock::now() >= deadline) {
      // If the child has exited but a process it started still holds a pipe, this is no time-out:
      // the real exit status is reported with the output read so far.
      timed_out = !child.reaped();
      break;
    }
    const int ready = ::poll(fds.data(), count, poll_timeout_ms(deadline, !child.reaped() && !exit_fd.valid()));
    if (ready < 0 && errno != EINTR) {
      timed_out = !child.reaped();  // cannot watch it any more: end it like an overdue child
      break;
    }
    for (nfds_t i = 0; ready > 0 && i < count; ++i) {
      // A closed pipe is reported as a hang-up rather than as input, so any event leads to a read,
      // which then finds the end of file.
      if (fds[i].revents == 0) continue;
      if (which[i] == 0 && !drain(out.read.get(), outcome.out)) out.read.reset();
      if (which[i] == 1 && !drain(err.read.get(), outcome.err)) err.read.reset();
    }
    // Run on every pass, also after a timeout or an interrupted poll, so the exit is noticed
    // without a process descriptor too.
    child.try_wait();
  }

  if (timed_out) {
    // The child is not yet reaped here, so its process id and group are still its own.
    child.kill_group();
    child.wait_blocking();
    outcome.ending = ChildOutcome::Ending::timed_out;
    return outcome;
  }
  if (!child.reaped()) child.wait_blocking();
  const int status = child.status();
  if (status == -1) {
    outcome.ending = ChildOutcome::Ending::signaled;  // reaped elsewhere: how it ended is unknown
  } else if (WIFEXITED(status)) {
    outcome.ending = ChildOutcome::Ending::exited;
    outcome.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.ending = ChildOutcome::Ending::signaled;
    outcome.status = WTERMSIG(status);
  } else {
    outcome.ending = ChildOutcome::Ending::signaled;
  }
  return outcome;
}

}  // namespace brevane::utils
