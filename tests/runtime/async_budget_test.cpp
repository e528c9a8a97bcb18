#include "runtime/async_budget.hpp"

#include <gtest/gtest.h>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/io_context.hpp>
#include <vector>

namespace brevane::runtime {
namespace {

TEST(AsyncBudget, WaitsForRoomInArrivalOrderAndLetsOneLargeRequestThroughAlone) {
  boost::asio::io_context io;
  AsyncBudget budget(10);
  std::vector<int> admitted;
  auto ask = [&](int who, std::size_t units) {
    budget.acquire(units, boost::asio::bind_executor(io, [&, who] { admitted.push_back(who); }));
    io.restart();
    io.run();
  };
  ask(1, 8);
  ask(2, 5);  // does not fit
  ask(3, 1);  // would fit, but waits behind 2
  EXPECT_EQ(admitted, (std::vector<int>{1}));
  budget.release(8);
  io.restart();
  io.run();
  EXPECT_EQ(admitted, (std::vector<int>{1, 2, 3}));
  budget.release(6);
  ask(4, 50);  // larger than the whole budget: passes when nothing is in use
  EXPECT_EQ(admitted, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(budget.in_use(), 50u);
}

}  // namespace
}  // namespace brevane::runtime
