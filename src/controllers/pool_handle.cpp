/*
 * Copies the pool pointer under the state's lock, giving the caller shared ownership that outlasts
 * it.
 */
#include "controllers/pool_handle.hpp"

namespace brevane::controllers {

boost::asio::awaitable<std::shared_ptr<db::Pool>> copy_pool(services::SharedAppState state) {
  auto guard = co_await state->lock();
  std::shared_ptr<db::Pool> pool = guard->pool;
  guard.unlock();
  co_return pool;
}

}  // namespace brevane::controllers
