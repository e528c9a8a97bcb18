#pragma once

#include <boost/asio/awaitable.hpp>

#include "controllers/http/router.hpp"
#include "services/app_state.hpp"

namespace brevane::http {

// The read-only GET endpoints. Each copies the pool out of the state under its lock and runs one query
// without it: 200 with JSON, 400 with a plain text for unreadable input, 500 empty on database errors.
[[nodiscard]] boost::asio::awaitable<Response> handle_get_projects(services::SharedAppState state, Request req);
[[nodiscard]] boost::asio::awaitable<Response> handle_get_buckets(services::SharedAppState state, Request req);
[[nodiscard]] boost::asio::awaitable<Response> handle_get_logs_api(services::SharedAppState state, Request req);
[[nodiscard]] boost::asio::awaitable<Response> handle_get_logs_tail(services::SharedAppState state,
                                                                    Request req);

}  // namespace brevane::http
