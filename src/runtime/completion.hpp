#pragma once

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/system_executor.hpp>
#include <utility>

namespace brevane::runtime {

// A type-erased completion handler together with the executor it must run on, so that it can be
// stored in a queue and later completed by posting (never inline, so nobody re-enters a caller).
template <class Signature>
struct PendingCompletion {
  boost::asio::any_io_executor executor;
  boost::asio::any_completion_handler<Signature> handler;
};

template <class Signature, class Handler>
PendingCompletion<Signature> make_pending(Handler handler) {
  boost::asio::any_io_executor executor(
      boost::asio::get_associated_executor(handler, boost::asio::system_executor()));
  return {std::move(executor), boost::asio::any_completion_handler<Signature>(std::move(handler))};
}

template <class Signature, class... Args>
void post_completion(PendingCompletion<Signature> pending, Args... args) {
  auto executor = pending.executor;
  boost::asio::post(executor, [handler = std::move(pending.handler), ... args = std::move(args)]() mutable {
    std::move(handler)(std::move(args)...);
  });
}

}  // namespace brevane::runtime
