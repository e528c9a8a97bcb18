#pragma once

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "db/pool.hpp"
#include "services/app_state.hpp"

namespace brevane::controllers {

// The pool handle of the shared state. The lock is held only while the handle is copied, behind the
// lockers that came first; the queries then run outside it.
boost::asio::awaitable<std::shared_ptr<db::Pool>> copy_pool(services::SharedAppState state);

}  // namespace brevane::controllers
