/*
 * Exercises a bounded channel on a single thread: order, waiting for room, and what each side sees
 * once the other is gone. Completions are bound to a local io_context, so a test decides when they
 * run and can compare the state before and after. Since run() leaves the context stopped when it
 * is out of work, restart() has to come before each further run.
 */
#include "runtime/channel.hpp"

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

TEST(Channel, KeepsSendOrderAndWaitsForRoomWhenFull) {
  boost::asio::io_context io;
  auto [tx, rx] = make_channel<int>(3);
  std::vector<int> sent;
  // i is captured by value because the completion runs after the loop has moved on.
  for (int i = 0; i < 5; ++i)
    tx.send(i, on(io, [&, i](bool ok) {
              if (ok) sent.push_back(i);
            }));
  io.run();
  EXPECT_EQ(sent, (std::vector<int>{0, 1, 2})) << "the last two wait for room";
  EXPECT_EQ(rx.size(), 3u);
  std::vector<int> received;
  while (auto v = rx.try_receive())
    received.push_back(*v);
  io.restart();
  io.run();
  // Taking items makes room for 3 and 4. This second drain collects them if they entered only
  // during the run above; the test holds either way.
  while (auto v = rx.try_receive())
    received.push_back(*v);
  EXPECT_EQ(received, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(sent, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(Channel, SendsFailAtOnceWhenTheReceiverIsGone) {
  boost::asio::io_context io;
  auto [tx, rx] = make_channel<int>(1);
  std::vector<bool> results;
  tx.send(1, on(io, [&](bool ok) { results.push_back(ok); }));
  tx.send(2, on(io, [&](bool ok) { results.push_back(ok); }));  // waits for room
  io.run();
  EXPECT_EQ(results, (std::vector<bool>{true}));
  { auto gone = std::move(rx); }
  // The send that was waiting still reports through io, so its false arrives only with another
  // run. The first send keeps its true although nobody received the item.
  io.restart();
  io.run();
  EXPECT_EQ(results, (std::vector<bool>{true, false})) << "the waiting send fails";
  tx.send(3, on(io, [&](bool ok) { results.push_back(ok); }));
  io.restart();
  io.run();
  EXPECT_EQ(results, (std::vector<bool>{true, false, false}));
}

TEST(Channel, ReceiveSeesTheEndOnlyAfterTheLastItemOnceEverySenderIsGone) {
  boost::asio::io_context io;
  auto [tx, rx] = make_channel<int>(10);
  std::vector<std::optional<int>> got;
  // Each item received asks for the next one, and the empty optional ends the chain. The function
  // refers to itself, so it must outlive the runs.
  std::function<void()> next = [&] {
    rx.receive(on(io, [&](std::optional<int> v) {
      got.push_back(v);
      if (v) next();
    }));
  };
  next();
  auto copy = tx;
  tx.send(7, on(io, [](bool) {}));
  // The time limit returns control even if the pending receive keeps the context busy.
  io.run_for(std::chrono::milliseconds(20));
  EXPECT_EQ(got, (std::vector<std::optional<int>>{7})) << "a receive waits while senders remain";
  { auto gone = std::move(tx); }
  // One sender is left, so the channel is still open; 8 must arrive before the end is reported.
  copy.send(8, on(io, [](bool) {}));
  { auto gone = std::move(copy); }
  io.restart();
  io.run();
  EXPECT_EQ(got, (std::vector<std::optional<int>>{7, 8, std::nullopt}));
}

TEST(Channel, TrySendPutsInWhileThereIsRoom) {
  boost::asio::io_context io;
  auto [tx, rx] = make_channel<int>(2);
  std::vector<std::optional<int>> got;
  rx.receive(on(io, [&](std::optional<int> v) { got.push_back(v); }));
  // Named variables, because try_send takes its argument by reference and leaves the value there
  // when it is refused.
  int a = 1, b = 2, c = 3, d = 4;
  EXPECT_EQ(tx.try_send(a), Sender<int>::TrySend::sent) << "handed to the waiting receiver";
  // The first item went straight to the receiver and took no room, so two more fit into a capacity
  // of 2.
  EXPECT_EQ(tx.try_send(b), Sender<int>::TrySend::sent);
  EXPECT_EQ(tx.try_send(c), Sender<int>::TrySend::sent);
  EXPECT_EQ(tx.try_send(d), Sender<int>::TrySend::full);
  EXPECT_EQ(d, 4) << "left with the caller";
  io.run();
  EXPECT_EQ(got, (std::vector<std::optional<int>>{1}));
  EXPECT_EQ(rx.try_receive(), 2);
  EXPECT_EQ(rx.try_receive(), 3);
  { auto gone = std::move(rx); }
  // Both places are free again by now, so closed can only come from the missing receiver.
  EXPECT_EQ(tx.try_send(d), Sender<int>::TrySend::closed);
}

}  // namespace
}  // namespace brevane::runtime
