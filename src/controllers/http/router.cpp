/*
 * Picks a route by comparing every pattern with the path, segment by segment. A fitting pattern
 * adds its methods to the allow list even when its method differs, so a wrong method on a known
 * path can be told from an unknown path.
 */
#include "controllers/http/router.hpp"

namespace brevane::http {

namespace {

// Matches one pattern; a ":name" segment takes one non-empty segment of the path.
bool matches(std::string_view pattern, std::string_view path, std::string& param) {
  while (!pattern.empty() && !path.empty()) {
    if (pattern.front() != path.front()) return false;
    if (pattern.front() != '/') return false;
    pattern.remove_prefix(1);
    path.remove_prefix(1);
    const std::size_t pend = pattern.find('/');
    const std::size_t send = path.find('/');
    const std::string_view pseg = pattern.substr(0, pend);
    const std::string_view seg = path.substr(0, send);
    if (!pseg.empty() && pseg.front() == ':') {
      if (seg.empty()) return false;
      param = std::string(seg);
    } else if (pseg != seg) {
      return false;
    }
    pattern.remove_prefix(pend == std::string_view::npos ? pattern.size() : pend);
    path.remove_prefix(send == std::string_view::npos ? path.size() : send);
  }
  // Both must run out together: "/api/logs" against "/api/logs/tail" leaves "/tail" over and
  // fails.
  return pattern.empty() && path.empty();
}

bool serves(bh::verb route_method, bh::verb method) {
  return route_method == method || (route_method == bh::verb::get && method == bh::verb::head);
}

}  // namespace

RouteMatch match_route(const Router& router, bh::verb method, std::string_view path) {
  RouteMatch m;
  for (const Route& r : router.routes) {
    // Fresh for each route, because a pattern can fill it and still fail at a later segment.
    std::string param;
    if (!matches(r.pattern, path, param)) continue;
    const std::string_view methods = r.method == bh::verb::get ? "GET,HEAD" : bh::to_string(r.method);
    if (!m.allow.empty()) m.allow += ',';
    m.allow += methods;
    // The first serving route wins; the loop goes on so that the allow list is complete.
    if (m.route == nullptr && serves(r.method, method)) {
      m.route = &r;
      m.param = std::move(param);
    }
  }
  return m;
}

}  // namespace brevane::http
