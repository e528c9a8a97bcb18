#include "utils/instance_lock.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <variant>

#include "support/temp_dir.hpp"

namespace brevane::utils {
namespace {

// A child process that, when asked, takes the lock and keeps it until it is told to end; it reports each
// SIGUSR2 it gets by ending with status 42, any other end with 0.
class Holder {
 public:
  Holder(const std::string& path, bool take) {
    int ready[2], done[2];
    if (::pipe(ready) != 0 || ::pipe(done) != 0) ADD_FAILURE() << "pipe";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(done[1]);
      ::signal(SIGUSR2, [](int) { ::_exit(42); });
      auto lock =
          take ? take_instance_lock(path) : Result<std::variant<InstanceLock, LockHolder>>(LockHolder{});
      const char ok = lock.ok() && (!take || std::holds_alternative<InstanceLock>(*lock)) ? 'y' : 'n';
      (void)::write(ready[1], &ok, 1);
      char c;
      (void)::read(done[0], &c, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    done_ = done[1];
    char ok = 'n';
    EXPECT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    ::close(ready[0]);
  }
  ~Holder() {
    if (pid_ > 0) (void)end();
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  [[nodiscard]] pid_t pid() const { return pid_; }
  // Tells it to end and answers its exit status.
  int end() {
    const char go = 'x';
    // A holder that got its signal may have ended already: the write then fails, and must not end this
    // process with SIGPIPE.
    struct sigaction ignore = {};
    struct sigaction before = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);
    (void)::write(done_, &go, 1);
    ::sigaction(SIGPIPE, &before, nullptr);
    ::close(done_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int done_ = -1;
};

TEST(InstanceLock, OneProcessAtATimeHoldsItAndTheOthersLearnWhich) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "brevane.lock").string();
  {
    auto free = take_instance_lock(path);
    ASSERT_TRUE(free.ok()) << free.error().text;
    EXPECT_TRUE(std::holds_alternative<InstanceLock>(*free)) << "a free lock is taken";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  Holder holder(path, /*take=*/true);
  auto held = take_instance_lock(path);
  ASSERT_TRUE(held.ok()) << held.error().text;
  ASSERT_TRUE(std::holds_alternative<LockHolder>(*held));
  EXPECT_EQ(std::get<LockHolder>(*held).pid, holder.pid());
  EXPECT_EQ(holder.end(), 0);
  auto after = take_instance_lock(path);
  ASSERT_TRUE(after.ok()) << after.error().text;
  EXPECT_TRUE(std::holds_alternative<InstanceLock>(*after)) << "the lock is free again once its holder ended";
}

TEST(InstanceLock, OnlyAProcessThatHasTheFileOpenIsSignalled) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "brevane.lock").string();
  Holder holder(path, /*take=*/true);
  Holder stranger(path, /*take=*/false);  // as a process that reused the number of an ended holder
  EXPECT_FALSE(signal_lock_holder(path, LockHolder{stranger.pid()}, SIGUSR2));
  EXPECT_FALSE(signal_lock_holder(path, LockHolder{0}, SIGUSR2)) << "no number: nobody is signalled";
  EXPECT_EQ(stranger.end(), 0) << "the stranger got no signal";
  EXPECT_TRUE(signal_lock_holder(path, LockHolder{holder.pid()}, SIGUSR2));
  EXPECT_EQ(holder.end(), 42) << "the holder got the signal";
}

TEST(InstanceLock, AFileThatCannotBeOpenedIsAnError) {
  testing::TempDir dir;
  auto missing = take_instance_lock((dir.path() / "no-folder" / "brevane.lock").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text, "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace brevane::utils
