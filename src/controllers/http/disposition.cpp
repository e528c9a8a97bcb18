/*
 * Sorts a request by its head into one kind, and gives the fixed empty response for the kinds that
 * no handler serves. The order of the checks is the rule: a refused request learns nothing about
 * routes.
 */
#include "controllers/http/disposition.hpp"

#include <utility>

#include "controllers/http/guard.hpp"

namespace brevane::http {

Disposition decide(const Router& router, const bh::request_header<>& head, std::string_view path) {
  if (!request_allowed(head, router.port)) return {Disposition::Kind::forbidden, {}};
  // Comes before the routes, so OPTIONS on an unknown path gets 200, not 404.
  if (head.method() == bh::verb::options) return {Disposition::Kind::preflight, {}};
  RouteMatch m = match_route(router, head.method(), path);
  if (m.route != nullptr) return {Disposition::Kind::handler, std::move(m)};
  // The path exists under other methods; the match keeps that list for the caller.
  if (!m.allow.empty()) return {Disposition::Kind::not_allowed, std::move(m)};
  return {Disposition::Kind::not_found, {}};
}

Response framework_answer(Disposition::Kind kind) {
  switch (kind) {
    case Disposition::Kind::forbidden:
      return Response::empty(403);
    case Disposition::Kind::preflight:
      return Response::empty(200);
    case Disposition::Kind::not_allowed:
      return Response::empty(405);
    case Disposition::Kind::handler:
    case Disposition::Kind::not_found:
      break;
  }
  return Response::empty(404);
}

}  // namespace brevane::http
