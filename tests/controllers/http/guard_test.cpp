/*
 * Checks the rules that let a request reach the loopback service. Two tables first try the string
 * predicates alone, `host_allowed` for the Host value and `origin_is_loopback` for the Origin
 * value; `request_allowed` is then tried on a header container holding both. No server runs here,
 * so a failure points at the rules themselves and not at the order in which the server applies
 * them.
 */
#include "controllers/http/guard.hpp"

#include <gtest/gtest.h>

namespace brevane::http {
namespace {

TEST(LoopbackGuard, HostMustNameThisServiceOnLoopback) {
  struct Case {
    const char* host;
    bool allowed;
  };
  for (const auto& [host, allowed] : {
           Case{"127.0.0.1:17655", true},
           Case{"localhost:17655", true},
           Case{"LocalHost:17655", true},
           Case{"[::1]:17655", true},
           Case{"127.0.0.1", false},
           Case{"localhost", false},
           Case{"127.0.0.1:80", false},
           Case{"evil.example:17655", false},
           Case{"127.0.0.2:17655", false},
           Case{"localhost.:17655", false},
           Case{"", false},
       }) {
    EXPECT_EQ(host_allowed(host, 17655), allowed) << host;
  }
}

TEST(LoopbackGuard, OriginMustBeLoopback) {
  struct Case {
    const char* origin;
    bool loopback;
  };
  for (const auto& [origin, loopback] : {
           Case{"http://localhost", true},
           Case{"http://localhost:5173", true},
           Case{"https://app.localhost:8443", true},
           Case{"tauri://localhost", true},
           Case{"http://127.0.0.1:3000", true},
           Case{"http://127.255.0.9", true},
           Case{"http://[::1]:8080", true},
           Case{"http://[0:0:0:0:0:0:0:1]", true},  // ::1 written out
           Case{"HTTP://LOCALHOST", true},
           Case{"null", false},
           Case{"", false},
           Case{"http://evil.example", false},
           Case{"http://localhost.evil.example", false},
           Case{"http://evillocalhost", false},
           Case{"http://.localhost", false},
           Case{"http://128.0.0.1", false},
           Case{"http://127.0.0", false},
           Case{"http://127.0.0.256", false},
           Case{"http://127.0.0.01", false},  // no leading zeros: browsers never send them
           Case{"http://[::2]", false},
           Case{"http://localhost:80/path", false},
           Case{"http://localhost:x", false},
           Case{"localhost", false},
       }) {
    // Unlike Host, an Origin may carry a different port or none. A name must be localhost or end
    // in a full ".localhost" label with something before it: "app.localhost" passes,
    // "evillocalhost" and ".localhost" do not.
    EXPECT_EQ(origin_is_loopback(origin), loopback) << origin;
  }
}

TEST(LoopbackGuard, EveryCopyOfTheHeadersCounts) {
  boost::beast::http::fields headers;
  EXPECT_TRUE(request_allowed(headers, 17655)) << "neither header: allowed";
  headers.insert(boost::beast::http::field::host, "127.0.0.1:17655");
  headers.insert(boost::beast::http::field::origin, "http://localhost:1");
  EXPECT_TRUE(request_allowed(headers, 17655));
  // `insert` adds a second Host beside the good one, where `set` would replace it. A check that
  // read just the first copy would still say yes.
  headers.insert(boost::beast::http::field::host, "evil.example:17655");
  EXPECT_FALSE(request_allowed(headers, 17655));
}

}  // namespace
}  // namespace brevane::http
