/*
 * Decides from the Host and Origin headers whether a request may go on. request_allowed walks the
 * header fields, passing Host values to host_allowed and Origin values to origin_is_loopback, and
 * the first refusal ends the walk. An Origin is cut into host and port, and its host is then
 * judged by name or as a literal address. No state is kept and no name is looked up.
 */
#include "controllers/http/guard.hpp"

#include <string>

#include <fmt/format.h>
#include <boost/asio/ip/address.hpp>
#include <boost/beast/core/string.hpp>

namespace brevane::http {

namespace {

using boost::beast::iequals;

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// 127.0.0.0/8 in dotted decimal, or ::1 in brackets.
bool loopback_address(std::string_view host) {
  const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
  boost::system::error_code ec;
  if (bracketed) {
    // The brackets are cut off before parsing: "[::1]" has 5 characters, so substr(1, 3) leaves
    // "::1".
    const auto address = boost::asio::ip::make_address_v6(host.substr(1, host.size() - 2), ec);
    return !ec && address.is_loopback();
  }
  const auto address = boost::asio::ip::make_address_v4(host, ec);
  return !ec && address.is_loopback();
}

bool loopback_name(std::string_view host) {
  constexpr std::string_view kLocalhost = "localhost";
  constexpr std::string_view kLocalhostSuffix = ".localhost";
  if (iequals(host, kLocalhost)) return true;
  // The strict size test refuses a bare ".localhost", and the dot in the suffix keeps
  // "notlocalhost" out.
  if (host.size() > kLocalhostSuffix.size() &&
      iequals(host.substr(host.size() - kLocalhostSuffix.size()), kLocalhostSuffix))
    return true;
  return loopback_address(host);
}

}  // namespace

bool host_allowed(std::string_view host, std::uint16_t port) {
  for (const char* name : {"127.0.0.1", "localhost", "[::1]"}) {
    // The port is part of the match: for port 8080, "LOCALHOST:8080" passes and "localhost" alone
    // does not.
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
    // An IPv6 host has colons of its own, so the bracket marks its end, not the first colon.
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    authority.remove_prefix(close + 1);
  } else {
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    // What is left is the port part: "localhost:3000" leaves ":3000", and a host without a colon
    // leaves nothing.
    authority.remove_prefix(colon == std::string_view::npos ? authority.size() : colon);
  }
  if (!authority.empty()) {
    // all_digits refuses empty text, so "localhost:" without a number fails here.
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
