#pragma once

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/execution/context.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/query.hpp>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include "db/jobs_in_flight.hpp"
#include "db/pool.hpp"

namespace brevane::db {

// Runs fn(Connection&) on a pool worker and completes with its Result on the caller's executor, so an
// io thread never waits on SQLite. Usable with callbacks, use_awaitable and use_future.
template <class Fn, class Token>
auto async_run(Pool& pool, Fn fn, Token&& token) {
  using R = std::invoke_result_t<Fn&, Connection&>;
  return boost::asio::async_initiate<Token, void(R)>(
      [&pool](auto handler, Fn work) {
        const auto handler_executor = boost::asio::get_associated_executor(handler);
        auto guard = boost::asio::make_work_guard(handler_executor);
        using Handler = decltype(handler);
        using Guard = decltype(guard);
        struct State {
          Handler handler;
          Guard guard;
          Fn work;
        };
        // The job lets go of the state once it has posted the completion, and only then of its ticket,
        // so that nothing of the caller's context is left on the pool when its count drops. (Members
        // go in reverse order, should the job be dropped without running.)
        struct Job {
          std::shared_ptr<void> ticket;
          std::shared_ptr<State> state;
        };
        Job job{JobsInFlight::track(boost::asio::query(handler_executor, boost::asio::execution::context)),
                std::make_shared<State>(State{std::move(handler), std::move(guard), std::move(work)})};
        pool.submit([job = std::move(job)](Result<Connection*> conn) mutable {
          const std::shared_ptr<void> ticket = std::move(job.ticket);
          std::shared_ptr<State> state = std::move(job.state);
          auto result = std::make_shared<std::optional<R>>();
          if (!conn.ok()) {
            result->emplace(std::move(conn).error());
          } else {
            try {
              result->emplace(state->work(**conn));
            } catch (const std::exception& e) {
              result->emplace(make_error(ErrorKind::internal, e.what()));
            } catch (...) {
              result->emplace(make_error(ErrorKind::internal, "unknown exception in a database job"));
            }
          }
          auto executor = state->guard.get_executor();
          boost::asio::post(executor, [state = std::move(state), result]() mutable {
            auto done = std::move(state->handler);
            state->guard.reset();
            std::move(done)(std::move(**result));
          });
        });
      },
      token, std::move(fn));
}

}  // namespace brevane::db
