#include "controllers/http/guard.hpp"

#include <string>

#include <fmt/format.h>

namespace brevane::http {

namespace {

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool ends_with_ci(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && iequals(s.substr(s.size() - suffix.size()), suffix);
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// 127.0.0.0/8 in dotted decimal.
bool loopback_ipv4(std::string_view host) {
  int parts = 0;
  int first = -1;
  while (!host.empty()) {
    const std::size_t dot = host.find('.');
    const std::string_view part = host.substr(0, dot);
    if (!all_digits(part) || part.size() > 3) return false;
    const int v = std::stoi(std::string(part));
    if (v > 255) return false;
    if (parts == 0) first = v;
    ++parts;
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
    if (host.empty()) return false;
  }
  return parts == 4 && first == 127;
}

bool loopback_name(std::string_view host) {
  if (iequals(host, "localhost") || iequals(host, "[::1]")) return true;
  if (ends_with_ci(host, ".localhost") && host.size() > std::string_view(".localhost").size()) return true;
  return loopback_ipv4(host);
}

}  // namespace

bool host_allowed(std::string_view host, std::uint16_t port) {
  for (const char* name : {"127.0.0.1", "localhost", "[::1]"}) {
    if (iequals(host, fmt::format("{}:{}", name, port))) return true;
  }
  return false;
}

bool origin_is_loopback(std::string_view origin) {
  // scheme "://" host [":" port], nothing else ("null" and anything without a host fail here).
  const std::size_t sep = origin.find("://");
  if (sep == std::string_view::npos || sep == 0) return false;
  std::string_view authority = origin.substr(sep + 3);
  if (authority.empty()) return false;
  std::string_view host = authority;
  if (authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    authority.remove_prefix(close + 1);
  } else {
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    authority.remove_prefix(colon == std::string_view::npos ? authority.size() : colon);
  }
  if (!authority.empty()) {
    if (authority.front() != ':' || !all_digits(authority.substr(1))) return false;
  }
  return loopback_name(host);
}

bool request_allowed(const boost::beast::http::fields& headers, std::uint16_t port) {
  namespace bh = boost::beast::http;
  // Every copy of either header counts: a second Host must not slip past the first.
  for (const auto& f : headers) {
    if (f.name() == bh::field::host && !host_allowed(f.value(), port)) return false;
    if (f.name() == bh::field::origin && !origin_is_loopback(f.value())) return false;
  }
  return true;
}

}  // namespace brevane::http
