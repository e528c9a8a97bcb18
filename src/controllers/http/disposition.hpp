#pragma once

#include <string_view>

#include <boost/beast/http/message.hpp>

#include "controllers/http/router.hpp"

namespace brevane::http {

// What the framework decides from the request head alone, before any body is read.
struct Disposition {
  enum class Kind { forbidden, preflight, handler, not_allowed, not_found } kind = Kind::not_found;
  RouteMatch match;
};

// The loopback guard first, then CORS preflight, then the routes.
[[nodiscard]] Disposition decide(const Router& router, const bh::request_header<>& head, std::string_view path);

// The answer of a request that no handler serves (any kind but `handler`).
[[nodiscard]] Response framework_answer(Disposition::Kind kind);

}  // namespace brevane::http
