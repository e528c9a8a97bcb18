#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/fields.hpp>
#include <boost/beast/http/verb.hpp>

#include "runtime/async_budget.hpp"
#include "services/app_state.hpp"

namespace brevane::http {

namespace bh = boost::beast::http;

// One request as a handler sees it.
struct Request {
  bh::verb method = bh::verb::get;
  std::string path;        // the target before the first "?", as sent
  std::string query;       // the target after the first "?", empty without one
  std::string path_param;  // the raw `:projectId` segment of a route that has one
  bh::fields headers;
  std::string body;              // filled only on routes that read the body
  runtime::BudgetHold admitted;  // what the route's admission granted the body, if it has one
};

struct Response {
  unsigned status = 200;
  std::string content_type;  // empty: no content-type header
  std::string body;

  [[nodiscard]] static Response json(std::string body) { return {200, "application/json", std::move(body)}; }
  [[nodiscard]] static Response text(unsigned status, std::string body) {
    return {status, "text/plain; charset=utf-8", std::move(body)};
  }
  [[nodiscard]] static Response empty(unsigned status) { return {status, {}, {}}; }
};

using Handler = std::function<boost::asio::awaitable<Response>(services::SharedAppState, Request)>;

struct Route {
  bh::verb method;
  std::string pattern;  // exact path; one segment may be ":name"
  bool reads_body = false;
  Handler handler;
  // Waits, before the body is read, until a body of this many bytes may be held; empty: no waiting.
  std::function<boost::asio::awaitable<runtime::BudgetHold>(std::size_t announced)> admit = {};
};

// The routes in the order they were added, the state every handler receives and the port that the
// Host check expects.
struct Router {
  std::vector<Route> routes;
  services::SharedAppState state;
  std::uint16_t port = 0;
};

struct RouteMatch {
  const Route* route = nullptr;  // the route that serves this method, if any
  std::string param;             // the raw path parameter of that route
  std::string allow;             // methods the path serves, "GET,HEAD" or "POST"; empty: unknown path
};

// Exact, case-sensitive matching; HEAD is served by GET routes.
[[nodiscard]] RouteMatch match_route(const Router& router, bh::verb method, std::string_view path);

}  // namespace brevane::http
