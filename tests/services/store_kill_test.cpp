#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "db/pool.hpp"
#include "queries/init.hpp"
#include "services/ingest_store.hpp"
#include "support/store.hpp"

extern char** environ;

namespace brevane::services::ingest {
namespace {

using namespace std::chrono_literals;

constexpr int kBatch = 500;
constexpr auto kDirVariable = "BREVANE_KILL_TEST_DIR";
constexpr auto kAckVariable = "BREVANE_KILL_TEST_ACK_FD";

// The child's part, run only when the test below starts this program again: a store with a short idle
// pause, readers that always hold a snapshot, and batches stored in bursts with pauses between them, so
// that the kill may fall into a commit, a checkpoint after one or the truncation of the log at a pause.
// After each commit it writes the batch's last log id to the descriptor it was given.
TEST(StoreKill, DISABLED_WritesUntilKilled) {
  const char* dir = std::getenv(kDirVariable);
  const char* ack = std::getenv(kAckVariable);
  if (dir == nullptr || ack == nullptr) GTEST_SKIP() << "run by StoreKill.LosesNothingCommitted";
  const int ack_fd = std::atoi(ack);
  db::PoolOptions options;
  options.connect.path = std::filesystem::path(dir) / "brevane" / "brevane.db";
  options.wal_idle = 50ms;
  options.wal_retry = 20ms;
  auto pool = db::Pool::open(options);
  ASSERT_TRUE(pool.ok()) << pool.error().text;
  std::vector<std::thread> readers;
  for (int i = 0; i < 2; ++i) {
    readers.emplace_back([&] {
      auto conn = db::Connection::open(options.connect);
      ASSERT_TRUE(conn.ok());
      for (;;) {
        (void)(*conn)->execute("SELECT COUNT(*), MAX(length(message)) FROM logs");
        std::this_thread::sleep_for(5ms);
      }
    });
  }
  for (std::int64_t n = 0;; ++n) {
    std::vector<models::SdkLogEntry> logs(kBatch);
    for (int i = 0; i < kBatch; ++i) {
      logs[i].bucket = i % 2 == 0 ? "api" : "web";
      logs[i].level = "info";
      logs[i].message = std::string(300, 'm') + std::to_string(n * kBatch + i);
      logs[i].timestamp = n;
      logs[i].tags = models::StringMap{{"round", std::to_string(n % 7)}};
    }
    auto stored = (*pool)->run([&](db::Connection& c) -> Result<std::int64_t> {
      auto result = store_batch(c, "p", std::move(logs));
      if (result.lost > 0) return *result.failure;
      return result.stored.records.back().entry.id.value_or(0);
    });
    ASSERT_TRUE(stored.ok()) << stored.error().text;
    const std::string line = std::to_string(*stored) + "\n";
    ASSERT_EQ(::write(ack_fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    if (n % 20 == 19) std::this_thread::sleep_for(std::chrono::milliseconds(40 + 13 * (n % 11)));
  }
}

std::int64_t scalar_i64(db::Connection& conn, const char* sql) {
  auto value = conn.fetch_optional<std::int64_t>(sql, {}, [](const db::Row& row) { return row.i64(0); });
  EXPECT_TRUE(value.ok()) << sql << ": " << value.error().text;
  return value.ok() ? value->value_or(0) : -1;
}

// A store killed (SIGKILL) while it stores, checkpoints and truncates its log, again and again: every batch
// it had committed is there, whole, and nothing is damaged (integrity_check).
TEST(StoreKill, LosesNothingCommitted) {
  testing::TestStore store;
  store.pool.reset();
  std::int64_t acked_last = 0;
  std::int64_t acked_records = 0;
  for (int round = 0; round < 6; ++round) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    std::vector<std::string> env_text;
    for (char** e = environ; *e != nullptr; ++e)
      env_text.emplace_back(*e);
    env_text.push_back(std::string(kDirVariable) + "=" + store.dir.path().string());
    env_text.push_back(std::string(kAckVariable) + "=" + std::to_string(pipe_fds[1]));
    std::vector<char*> env;
    for (auto& e : env_text)
      env.push_back(e.data());
    env.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=StoreKill.DISABLED_WritesUntilKilled";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child keeps the pipe's writing end (dup2 onto itself clears close-on-exec) and loses its stdout.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], pipe_fds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    ASSERT_EQ(spawned, 0);

    // Reads acknowledgements for a while that differs from round to round, then kills.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700 + 230 * round);
    std::string pending;
    char buffer[4096];
    ::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
    const auto take = [&] {
      for (;;) {
        const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (got <= 0) return;
        pending.append(buffer, static_cast<std::size_t>(got));
        for (auto nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
          acked_last = std::stoll(pending.substr(0, nl));
          acked_records += kBatch;
          pending.erase(0, nl + 1);
        }
      }
    };
    while (std::chrono::steady_clock::now() < until) {
      take();
      std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    take();
    ::close(pipe_fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended by itself, status " << status;

    auto conn = store.connect();
    ASSERT_NE(conn, nullptr);
    auto check = conn->fetch_optional<std::string>("PRAGMA integrity_check", {},
                                                   [](const db::Row& row) { return row.text(0); });
    ASSERT_TRUE(check.ok()) << check.error().text;
    EXPECT_EQ(check->value_or(""), "ok") << "round " << round;
    EXPECT_GT(acked_records, 0) << "round " << round;
    const std::string acked_count = "SELECT COUNT(*) FROM logs WHERE id <= " + std::to_string(acked_last);
    EXPECT_EQ(scalar_i64(*conn, acked_count.c_str()), acked_records) << "round " << round;
    // A batch committed after its acknowledgement was written is kept too, whole or not at all.
    const auto beyond = scalar_i64(*conn, "SELECT COUNT(*) FROM logs") - acked_records;
    EXPECT_EQ(beyond % kBatch, 0) << "round " << round;
    acked_records += beyond;
    acked_last = scalar_i64(*conn, "SELECT COALESCE(MAX(id), 0) FROM logs");
    // Each log with its tag links: stored in the log's own transaction.
    EXPECT_EQ(
        scalar_i64(*conn,
                   "SELECT COUNT(*) FROM logs l WHERE NOT EXISTS (SELECT 1 FROM log_tag_map m JOIN tags t "
                   "ON t.id = m.tag_id WHERE m.log_id = l.id AND t.key = 'round')"),
        0)
        << "round " << round;
  }
}

}  // namespace
}  // namespace brevane::services::ingest
