/*
 * Runs https_get against a local HTTPS server and checks the body, the start of the error text and
 * how many requests reached the server. One certificate serves the whole suite, while each test
 * builds its own server from it, so routes and request counts start fresh. Tests begin with
 * options that trust this certificate and change one of them to provoke a refusal. The time limit
 * test leaves that server aside and connects to a raw socket that never answers.
 */
#include "updater/fetch.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/https_server.hpp"

namespace brevane::updater {
namespace {

using namespace std::chrono_literals;
using testing::HttpsServer;

class Fetch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { certificate_ = new testing::TestCertificate(); }
  static void TearDownTestSuite() { delete certificate_; }

  // The default limit of 1000 bytes is what the /exact body just meets and the /big body exceeds
  // by one.
  FetchOptions trusting(std::size_t max_bytes = 1000) const {
    FetchOptions o;
    o.max_bytes = max_bytes;
    o.time_limit = 10s;
    o.ca_file = certificate_->cert_file();
    return o;
  }

  static testing::TestCertificate* certificate_;
  // SetUpTestSuite runs before the first fixture object is built, so the pointer is set when this
  // initialiser dereferences it.
  HttpsServer server_{*certificate_};
};
testing::TestCertificate* Fetch::certificate_ = nullptr;

TEST_F(Fetch, GetsTheBodyOverVerifiedHttpsAndFollowsHttpsRedirects) {
  server_.route("/latest.json", {200, R"({"version":"0.3.0"})", {}});
  server_.route("/moved", {302, "", {{"Location", server_.url("/latest.json")}}});
  for (const char* path : {"/latest.json", "/moved"}) {
    auto body = https_get(server_.url(path), trusting());
    ASSERT_TRUE(body.ok()) << path << ": " << body.error().text;
    EXPECT_EQ(*body, R"({"version":"0.3.0"})") << path;
  }
  // Exactly the size limit is still allowed.
  server_.route("/exact", {200, std::string(1000, 'x'), {}});
  EXPECT_TRUE(https_get(server_.url("/exact"), trusting()).ok());
}

TEST_F(Fetch, RefusesWhatIsNotVerifiedHttpsWithinTheLimits) {
  const std::string port = std::to_string(server_.port());
  server_.route("/latest.json", {200, "{}", {}});
  server_.route("/to-http", {302, "", {{"Location", "http://127.0.0.1:" + port + "/latest.json"}}});
  server_.route("/to-file", {302, "", {{"Location", "file:///etc/passwd"}}});
  server_.route("/big", {200, std::string(1001, 'x'), {}});
  server_.route("/missing", {404, "no", {}});
  server_.route("/loop", {302, "", {{"Location", server_.url("/loop")}}});

  // Clearing ca_file takes away the trust in the test certificate. That case must fail in the
  // handshake, which is why it adds nothing to the request count.
  FetchOptions system_store = trusting();
  system_store.ca_file.clear();
  struct Case {
    std::string url;
    FetchOptions options;
    std::string error;  // the start of it
  };
  // A start address with another scheme gets a message of https_get's own, while a redirect to one
  // is reported in libcurl's words. The message names the address first asked for, not the
  // redirect's target.
  const Case cases[] = {
      {"http://127.0.0.1:" + port + "/latest.json", trusting(),
       "cannot fetch http://127.0.0.1:" + port + "/latest.json: only https addresses are allowed"},
      {"ftp://127.0.0.1/x", trusting(), "cannot fetch ftp://127.0.0.1/x: only https addresses are allowed"},
      {server_.url("/to-http"), trusting(),
       "cannot fetch " + server_.url("/to-http") + ": Protocol \"http\" not supported or disabled in libcurl"},
      {server_.url("/to-file"), trusting(),
       "cannot fetch " + server_.url("/to-file") + ": Protocol \"file\" not supported or disabled in libcurl"},
      {server_.url("/big"), trusting(),
       "cannot fetch " + server_.url("/big") + ": the answer is larger than 1000 bytes"},
      {server_.url("/missing"), trusting(),
       "cannot fetch " + server_.url("/missing") + ": the server answered 404"},
      {server_.url("/loop"), trusting(),
       "cannot fetch " + server_.url("/loop") + ": Maximum (5) redirects followed"},
      {server_.url("/latest.json"), system_store,
       "cannot fetch " + server_.url("/latest.json") + ": SSL certificate problem"},
  };
  for (const auto& c : cases) {
    auto body = https_get(c.url, c.options);
    ASSERT_FALSE(body.ok()) << c.url;
    // Only the start is compared, since libcurl may add details, as after "SSL certificate
    // problem".
    EXPECT_TRUE(body.error().text.starts_with(c.error)) << c.url << ": " << body.error().text;
  }
  // The redirects to http and file were never followed, and the untrusted server never got a request.
  // to-http, to-file, big, missing once each, the loop once and then for each of its 5 allowed redirects.
  EXPECT_EQ(server_.requests(), 4 + 6);
}

TEST_F(Fetch, GivesUpAtTheTimeLimit) {
  // A listener that never accepts: the handshake never starts.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroing leaves the port at 0, so bind picks a free one, and getsockname reads it back for the
  // address below.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Once listening, the kernel completes the TCP connection by itself, so the client connects and
  // then waits for a TLS answer.
  ASSERT_EQ(::listen(fd, 4), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  FetchOptions o = trusting();
  o.time_limit = 300ms;
  auto body = https_get("https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/", o);
  ::close(fd);
  // Asserted after the close, because a fatal assertion returns from the test at once and would
  // leave the socket open.
  ASSERT_FALSE(body.ok());
  EXPECT_NE(body.error().text.find("timed out"), std::string::npos) << body.error().text;
}

}  // namespace
}  // namespace brevane::updater
