#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "db/pool.hpp"
#include "db/transaction.hpp"
#include "support/temp_dir.hpp"

namespace brevane::db {
namespace {

using namespace std::chrono_literals;

constexpr std::uintmax_t kBound = 64ull << 20;

std::uintmax_t size_of(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  return ec ? 0 : size;
}

// Readers one after another, overlapping, each holding its snapshot a while: at every moment one of them
// reads, as the page's counts and facets do while a stream is stored.
class Readers {
 public:
  Readers(const std::filesystem::path& file, int n) {
    for (int i = 0; i < n; ++i) {
      threads_.emplace_back([this, file, i] {
        auto conn = Connection::open({.path = file});
        ASSERT_TRUE(conn.ok()) << conn.error().text;
        std::this_thread::sleep_for(std::chrono::milliseconds(15 * i));
        while (!stop_) {
          ASSERT_TRUE((*conn)->execute_script("BEGIN").ok());
          ASSERT_TRUE((*conn)->execute("SELECT COUNT(*) FROM t").ok());
          std::this_thread::sleep_for(40ms);
          ASSERT_TRUE((*conn)->execute_script("COMMIT").ok());
          ++reads_;
        }
      });
    }
  }
  ~Readers() { stop(); }
  Readers(const Readers&) = delete;
  Readers& operator=(const Readers&) = delete;

  void stop() {
    stop_ = true;
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }
  [[nodiscard]] int reads() const { return reads_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> reads_{0};
  std::vector<std::thread> threads_;
};

// A burst of about 100 MiB stored while readers always hold a snapshot, so that no checkpoint can start the
// log again from its beginning, then a pause (readers still reading into it for a while): the log file
// shrinks to the bound, and the store is whole.
TEST(WriteAheadLog, IsBoundedOnceTheWritesPause) {
  testing::TempDir dir;
  PoolOptions options;
  options.connect.path = dir.path() / "test.db";
  options.wal_idle = 300ms;
  options.wal_retry = 100ms;
  auto opened = Pool::open(options);
  ASSERT_TRUE(opened.ok()) << opened.error().text;
  auto pool = *opened;
  const auto wal = dir.path() / "test.db-wal";
  ASSERT_TRUE(pool->run([](Connection& c) {
                    return c.execute_script("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
                  })
                  .ok());

  Readers readers(options.connect.path, 3);
  const std::string body(1000, 'x');
  std::uintmax_t largest = 0;
  for (int batch = 0; batch < 100; ++batch) {
    const auto done = pool->run([&](Connection& c) -> Status {
      BREVANE_TRY_ASSIGN(auto tx, Transaction::begin(c, Transaction::Mode::immediate));
      for (int i = 0; i < 1000; ++i) {
        const Value binds[] = {body + std::to_string(i)};
        BREVANE_TRY(c.execute("INSERT INTO t (body) VALUES (?)", binds));
      }
      return tx.commit();
    });
    ASSERT_TRUE(done.ok()) << done.error().text;
    largest = std::max(largest, size_of(wal));
  }
  std::this_thread::sleep_for(500ms);
  readers.stop();
  EXPECT_GT(readers.reads(), 0);

  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (size_of(wal) > kBound && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  EXPECT_LE(size_of(wal), kBound) << "largest during the burst: " << largest;

  auto check = pool->run([](Connection& c) {
    return c.fetch_optional<std::string>("PRAGMA integrity_check", {},
                                         [](const Row& row) { return row.text(0); });
  });
  ASSERT_TRUE(check.ok()) << check.error().text;
  EXPECT_EQ(check->value_or(""), "ok");
  auto count = pool->run([](Connection& c) {
    return c.fetch_optional<std::int64_t>("SELECT COUNT(*) FROM t", {},
                                          [](const Row& row) { return row.i64(0); });
  });
  ASSERT_TRUE(count.ok()) << count.error().text;
  EXPECT_EQ(count->value_or(0), 100'000);
}

}  // namespace
}  // namespace brevane::db
