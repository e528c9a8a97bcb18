#pragma once

#include <cstdint>
#include <string_view>

#include <boost/beast/http/fields.hpp>

namespace brevane::http {

// The loopback guard, in front of CORS and routing. Web pages may reach the service only from loopback
// origins, and a Host that names another machine (DNS rebinding) is refused; clients that send no
// Origin (SDKs, curl, MCP clients) pass as before.
[[nodiscard]] bool host_allowed(std::string_view host, std::uint16_t port);
[[nodiscard]] bool origin_is_loopback(std::string_view origin);
[[nodiscard]] bool request_allowed(const boost::beast::http::fields& headers, std::uint16_t port);

}  // namespace brevane::http
