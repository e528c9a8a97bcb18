#include "runtime/async_mutex.hpp"

#include <gtest/gtest.h>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/io_context.hpp>
#include <optional>
#include <vector>

namespace brevane::runtime {
namespace {

// Completions run on the test's io_context.
template <class F>
auto on(boost::asio::io_context& io, F f) {
  return boost::asio::bind_executor(io, std::move(f));
}

using Guard = AsyncGuard<std::vector<int>>;

TEST(AsyncMutex, ServesWaitersInArrivalOrderOneAtATime) {
  boost::asio::io_context io;
  AsyncMutex<std::vector<int>> mutex;
  std::vector<Guard> held;
  // Five lockers queue up while the first one holds the lock.
  for (int i = 0; i < 5; ++i) {
    mutex.lock(on(io, [&, i](Guard g) {
      g->push_back(i);
      held.push_back(std::move(g));
    }));
  }
  // Completions need the executor; the lock itself was taken or queued at the call.
  EXPECT_EQ(mutex.waiting(), 4u);
  for (int expected = 1; expected <= 5; ++expected) {
    io.restart();
    io.run();
    ASSERT_EQ(held.size(), 1u) << "only one locker at a time";
    held.clear();  // unlocks: the next waiter gets it
  }
  io.restart();
  io.run();
  auto g = mutex.try_lock();
  ASSERT_TRUE(g.owns_lock());
  EXPECT_EQ(*g, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(AsyncMutex, TryLockNeverBargesPastWaiters) {
  boost::asio::io_context io;
  AsyncMutex<std::vector<int>> mutex;
  auto first = mutex.try_lock();
  ASSERT_TRUE(first.owns_lock());
  std::optional<Guard> second;
  mutex.lock(on(io, [&](Guard g) { second.emplace(std::move(g)); }));
  first.unlock();
  EXPECT_FALSE(mutex.try_lock().owns_lock()) << "the lock went to the waiter";
  io.run();
  EXPECT_TRUE(second && second->owns_lock());
}

TEST(AsyncMutex, ACompletionDroppedUnrunStillUnlocks) {
  AsyncMutex<std::vector<int>> mutex;
  {
    boost::asio::io_context io;
    mutex.lock(on(io, [](Guard) {}));
    // io is destroyed with the completion still queued.
  }
  EXPECT_TRUE(mutex.try_lock().owns_lock());
}

}  // namespace
}  // namespace brevane::runtime
