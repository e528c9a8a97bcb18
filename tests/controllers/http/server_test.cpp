/*
 * Tests the HTTP server over real sockets: which layer answers a request, what the limits are and
 * how connections are kept or closed. A request passes the loopback guard first, then the CORS
 * layer, then routing and the handler, and the headers on a reply show how far it came. Most tests
 * send well-formed requests through the harness; those about framing, pipelining or malformed
 * input write the bytes themselves with `h.raw` or `h.answer_to`. The last tests cover opening the
 * listener, including a port that is already taken.
 */
#include "controllers/http/server.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "controllers/http/ingestion.hpp"
#include "support/http_harness.hpp"

namespace brevane::http {
namespace {

using testing::HttpHarness;

constexpr auto kVary = "origin, access-control-request-method, access-control-request-headers";
constexpr auto kLimitText = "Failed to buffer the request body: length limit exceeded";

std::size_t count_of(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  // The search moves on by one character, so overlapping matches would count too. Status lines
  // cannot overlap, which makes the result the number of answers.
  for (auto pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1))
    ++n;
  return n;
}

// A batch of exactly `size` bytes, padded with an unknown key.
std::string batch_of_size(std::size_t size) {
  const std::string head = R"({"projectId":"p","pad":")";
  const std::string tail = R"(","logs":[{"bucket":"b","level":"info","message":"m","timestamp":1}]})";
  // `size` must be at least the length of head and tail together: the subtraction is unsigned and
  // would wrap round to a huge length.
  return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

TEST(HttpServer, FrameworkAnswers) {
  HttpHarness h;
  struct Case {
    const char* method;
    const char* target;
    unsigned status;
    const char* allow;  // nullptr: no allow header
  };
  // Paths match exactly: a trailing slash, a doubled slash or other letter case gives 404. A known
  // path with the wrong method gives 405 and names the methods it takes, even for an invented
  // method such as BREW. Routes that take GET list HEAD as well.
  for (const auto& [method, target, status, allow] : {
           Case{"GET", "/api/projects", 200, nullptr},
           Case{"GET", "/api/projects?ignored=1", 200, nullptr},
           Case{"GET", "/api/logs/", 404, nullptr},
           Case{"GET", "/api/project", 404, nullptr},
           Case{"GET", "/API/projects", 404, nullptr},
           Case{"GET", "/api/projects//buckets", 404, nullptr},
           Case{"GET", "/api/projects/a/b/buckets", 404, nullptr},
           Case{"GET", "/", 404, nullptr},
           Case{"PUT", "/logs", 405, "POST"},
           Case{"GET", "/logs", 405, "POST"},
           Case{"HEAD", "/logs", 405, "POST"},
           Case{"PATCH", "/mcp", 405, "POST"},
           Case{"POST", "/api/projects", 405, "GET,HEAD"},
           Case{"DELETE", "/api/projects/p/buckets", 405, "GET,HEAD"},
           Case{"BREW", "/api/logs/tail", 405, "GET,HEAD"},
       }) {
    const auto r = h.request(method, target);
    EXPECT_EQ(r.status, status) << method << " " << target;
    if (status != 200) {
      EXPECT_EQ(r.body, "") << method << " " << target;
    }
    EXPECT_EQ(r.has("allow"), allow != nullptr) << method << " " << target;
    if (allow != nullptr) {
      EXPECT_EQ(r.header("allow"), allow) << method << " " << target;
    }
    // The CORS headers are expected on 404 and 405 too, since a browser page could not read the
    // failure without them.
    EXPECT_EQ(r.header("access-control-allow-origin"), "*") << method << " " << target;
    EXPECT_EQ(r.header("vary"), kVary) << method << " " << target;
  }
}

TEST(HttpServer, OptionsIsAPreflightOnEveryPath) {
  HttpHarness h;
  // "/nowhere" belongs in the list because a preflight is answered before routing; a GET on an
  // unknown path gets 404.
  for (const char* target : {"/logs", "/mcp", "/nowhere", "/api/projects"}) {
    const auto r = h.request("OPTIONS", target, "",
                             {{"origin", "http://localhost:5173"}, {"access-control-request-method", "POST"}});
    EXPECT_EQ(r.status, 200u) << target;
    EXPECT_EQ(r.body, "") << target;
    EXPECT_EQ(r.header("access-control-allow-origin"), "*") << target;
    EXPECT_EQ(r.header("access-control-allow-methods"), "*") << target;
    EXPECT_EQ(r.header("access-control-allow-headers"), "*") << target;
    EXPECT_EQ(r.header("vary"), kVary) << target;
    EXPECT_FALSE(r.has("access-control-allow-credentials")) << target;
    EXPECT_FALSE(r.has("access-control-max-age")) << target;
  }
}

TEST(HttpServer, HeadAnswersTheGetHeadersWithoutBody) {
  HttpHarness h;
  const auto get = h.get("/api/projects");
  const auto head = h.request("HEAD", "/api/projects");
  EXPECT_EQ(head.status, 200u);
  // HEAD must announce the length of the body it leaves out, so the two values are equal although
  // nothing follows the headers.
  EXPECT_EQ(head.header("content-length"), get.header("content-length"));
  EXPECT_EQ(head.header("content-type"), "application/json");
  EXPECT_EQ(head.body, "");
  // The connection stays usable: no stray body bytes follow the head.
  const std::string two = h.raw("HEAD /api/projects HTTP/1.1\r\nHost: " + h.host() +
                                "\r\n\r\nGET /api/projects HTTP/1.1\r\nHost: " + h.host() + "\r\n\r\n");
  EXPECT_EQ(count_of(two, "HTTP/1.1 200 OK"), 2u) << two;
  // The last four characters are the end of the GET's headers and its body, the empty project
  // list.
  EXPECT_EQ(two.substr(two.size() - 4), "\r\n[]") << two;
}

TEST(HttpServer, LoopbackGuardComesBeforeCorsAndRouting) {
  HttpHarness h;
  struct Case {
    const char* method;
    const char* target;
    std::map<std::string, std::string> headers;
    unsigned status;
  };
  const std::string port = std::to_string(h.port());
  for (const auto& [method, target, headers, status] : std::vector<Case>{
           {"GET", "/api/projects", {{"host", "evil.example:" + port}}, 403},
           {"GET", "/api/projects", {{"host", "127.0.0.1"}}, 403},
           {"GET", "/nowhere", {{"host", "evil.example"}}, 403},
           {"POST", "/logs", {{"origin", "https://evil.example"}}, 403},
           {"OPTIONS", "/logs", {{"origin", "https://evil.example"}}, 403},
           {"GET", "/api/projects", {{"origin", "null"}}, 403},
           {"GET", "/api/projects", {{"host", "localhost:" + port}}, 200},
           {"GET", "/api/projects", {{"host", "[::1]:" + port}}, 200},
           {"GET", "/api/projects", {{"origin", "http://localhost:5173"}}, 200},
           {"GET", "/api/projects", {{"origin", "http://127.0.0.1:9"}}, 200},
           {"OPTIONS", "/logs", {{"origin", "http://app.localhost"}}, 200},
       }) {
    const auto r = h.request(method, target, "", headers);
    EXPECT_EQ(r.status, status) << method << " " << target;
    if (status == 403) {
      EXPECT_EQ(r.body, "");
      EXPECT_FALSE(r.has("access-control-allow-origin")) << "refused before the CORS layer";
    } else {
      EXPECT_EQ(r.header("access-control-allow-origin"), "*");
    }
  }
  // A refused request leaves no trace.
  h.barrier();
  EXPECT_EQ(h.store.scalar("SELECT count(*) FROM logs"), "0");
  // HTTP/1.0 without Host is not refused.
  const std::string old = h.raw("GET /api/projects HTTP/1.0\r\n\r\n");
  // `rfind` with position 0 can match only at the very start, so this is a prefix test; the same
  // form is used for the status lines below.
  EXPECT_EQ(old.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << old;
}

TEST(HttpServer, BodyLimitIsTwoMebibytes) {
  HttpHarness h;
  // The two calls sit on either side of the boundary: exactly `kBodyLimit` bytes are accepted and
  // one more is refused.
  const auto exact = h.post_logs(batch_of_size(kBodyLimit));
  EXPECT_EQ(exact.status, 200u);
  const auto over = h.post_logs(batch_of_size(kBodyLimit + 1));
  EXPECT_EQ(over.status, 413u);
  EXPECT_EQ(over.body, kLimitText);
  EXPECT_EQ(over.header("content-type"), "text/plain; charset=utf-8");
  // The limit applies to this route as well, and it answers before a handler could object that
  // spaces are not JSON.
  const auto mcp = h.request("POST", "/mcp", std::string(kBodyLimit + 1, ' '));
  EXPECT_EQ(mcp.status, 413u);
  h.barrier();
  // The accepted batch holds one record, so a count of 1 shows that the refused one stored
  // nothing.
  EXPECT_EQ(h.store.scalar("SELECT count(*) FROM logs"), "1");
}

TEST(HttpServer, ChunkedBodiesAreCountedAsTheyCome) {
  HttpHarness h;
  auto chunked = [&](const std::string& body) {
    std::string req = "POST /logs HTTP/1.1\r\nHost: " + h.host() + "\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Each piece goes out as its size in hex, a line break, the data and another line break:
    // 100000 bytes are announced as "186a0". The zero-size chunk added at the end closes the body.
    for (std::size_t i = 0; i < body.size(); i += 100000) {
      const std::string piece = body.substr(i, 100000);
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
      req += size + piece + "\r\n";
    }
    return req + "0\r\n\r\n";
  };
  const std::string ok = h.answer_to(chunked(testing::batch_json("p", 3)));
  EXPECT_EQ(ok.rfind("HTTP/1.1 200 OK", 0), 0u) << ok;
  // A chunked request states no total length, so the server can find out that it is too large only
  // while reading.
  const std::string over = h.answer_to(chunked(batch_of_size(kBodyLimit + 10)));
  EXPECT_EQ(over.rfind("HTTP/1.1 413", 0), 0u) << over.substr(0, 200);
  EXPECT_NE(over.find(kLimitText), std::string::npos);
  // "zz" is not a hex number, so the chunk size cannot be read. The reply has the same opening
  // words as the limit error but status 400.
  const std::string broken = h.answer_to("POST /logs HTTP/1.1\r\nHost: " + h.host() +
                                         "\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n");
  EXPECT_EQ(broken.rfind("HTTP/1.1 400", 0), 0u) << broken;
  EXPECT_NE(broken.find("Failed to buffer the request body: "), std::string::npos) << broken;
}

TEST(HttpServer, ExpectContinueGetsTheInterimAnswerBeforeTheBody) {
  HttpHarness h;
  // The client is written out by hand because it must read the interim answer before it sends the
  // body.
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket s(io);
  s.connect({boost::asio::ip::make_address("127.0.0.1"), h.port()});
  const std::string body = testing::batch_json("p", 1);
  boost::asio::write(s, boost::asio::buffer("POST /logs HTTP/1.1\r\nHost: " + h.host() +
                                            "\r\nExpect: 100-continue\r\nContent-Length: " +
                                            std::to_string(body.size()) + "\r\n\r\n"));
  std::string got;
  boost::asio::read_until(s, boost::asio::dynamic_buffer(got), "\r\n\r\n");
  // `read_until` may take in more than the delimiter, so comparing the whole buffer also shows
  // that nothing further had arrived with the interim answer.
  EXPECT_EQ(got, "HTTP/1.1 100 Continue\r\n\r\n");
  // The dynamic buffer appends to the string. Without clearing, it would still begin with the 100
  // line and the prefix check below would fail.
  got.clear();
  boost::asio::write(s, boost::asio::buffer(body));
  // The connection stays open, so there is no end of stream to wait for; the closing characters of
  // the accepted body mark where to stop.
  boost::asio::read_until(s, boost::asio::dynamic_buffer(got), "\"ok\"}");
  EXPECT_EQ(got.rfind("HTTP/1.1 200 OK", 0), 0u) << got;

  // Over the limit the answer is 413 at once, without the interim answer.
  const std::string refused =
      h.raw("POST /logs HTTP/1.1\r\nHost: " + h.host() +
            "\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(kBodyLimit + 1) + "\r\n\r\n");
  // No body byte was sent, so the refusal rests on the declared length alone.
  EXPECT_EQ(refused.rfind("HTTP/1.1 413", 0), 0u) << refused;
}

TEST(HttpServer, KeepAliveAndPipelining) {
  HttpHarness h;
  const std::string get = "GET /api/projects HTTP/1.1\r\nHost: " + h.host() + "\r\n\r\n";
  const std::string post_body = testing::batch_json("p", 1);
  const std::string post = "POST /logs HTTP/1.1\r\nHost: " + h.host() +
                           "\r\nContent-Length: " + std::to_string(post_body.size()) + "\r\n\r\n" + post_body;
  // The three requests go out in one piece, so the server must keep the bytes beyond each request
  // for the next one.
  const std::string three = h.raw(get + post + get);
  EXPECT_EQ(count_of(three, "HTTP/1.1 200 OK"), 3u) << three;
  EXPECT_NE(three.find(kAccepted), std::string::npos);
  // The GET after the POST sees its project: the task was queued before the answer.
  EXPECT_EQ(three.substr(three.size() - 2), "}]") << three;

  // HTTP/1.0 closes by default. The first request asks to stay open and the second does not, so
  // both are answered and the connection then ends.
  const std::string kept =
      h.raw("GET /api/projects HTTP/1.0\r\nConnection: keep-alive\r\n\r\nGET /api/projects HTTP/1.0\r\n\r\n");
  EXPECT_EQ(count_of(kept, "HTTP/1.0 200 OK"), 2u) << kept;
  EXPECT_NE(kept.find("Connection: keep-alive"), std::string::npos) << kept;
  const std::string closed = h.raw("GET /api/projects HTTP/1.0\r\n\r\nGET /api/projects HTTP/1.0\r\n\r\n");
  EXPECT_EQ(count_of(closed, "HTTP/1.0 200 OK"), 1u) << "1.0 without keep-alive closes";
  // HTTP/1.1 has the opposite default, so here the first request has to ask for the close, and the
  // GET behind it stays unanswered.
  const std::string close11 =
      h.raw("GET /api/projects HTTP/1.1\r\nHost: " + h.host() + "\r\nConnection: close\r\n\r\n" + get);
  EXPECT_EQ(count_of(close11, "HTTP/1.1 200 OK"), 1u);
}

TEST(HttpServer, HeadersAndMalformedRequests) {
  HttpHarness h;
  const std::string cookies =
      h.raw("GET /api/projects HTTP/1.1\r\nHost: " + h.host() + "\r\nCookie: " + std::string(200 * 1024, 'c') +
            "\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(cookies.rfind("HTTP/1.1 200 OK", 0), 0u) << "browsers send large localhost cookies";
  const std::string huge = h.raw("GET /api/projects HTTP/1.1\r\nHost: " + h.host() +
                                 "\r\nCookie: " + std::string(kHeaderLimit + 10, 'c') + "\r\n\r\n");
  // This field is far shorter than the cookie accepted above and is still refused, so the size
  // allowed for a single field depends on its name.
  const std::string long_field = h.raw("GET /api/projects HTTP/1.1\r\nHost: " + h.host() +
                                       "\r\nX-Long: " + std::string(70 * 1024, 'c') + "\r\n\r\n");
  EXPECT_EQ(long_field.rfind("HTTP/1.1 431", 0), 0u) << long_field.substr(0, 100);
  EXPECT_EQ(huge.rfind("HTTP/1.1 431", 0), 0u) << huge.substr(0, 100);
  // In turn: no valid request line, an unknown HTTP version, a length that is not a number and a
  // header without a colon. The reply's status line says HTTP/1.1 in each case, also to the
  // request claiming 9.9.
  for (const std::string& bad : std::vector<std::string>{
           std::string("GARBAGE\r\n\r\n"), std::string("GET /api/projects HTTP/9.9\r\n\r\n"),
           "POST /logs HTTP/1.1\r\nHost: " + h.host() + "\r\nContent-Length: x\r\n\r\n",
           std::string("GET /api/projects HTTP/1.1\r\nBad Header\r\n\r\n")}) {
    const std::string r = h.raw(bad);
    EXPECT_EQ(r.rfind("HTTP/1.1 400", 0), 0u) << bad << " -> " << r;
  }
  EXPECT_EQ(h.get("/api/projects").status, 200u) << "the server goes on serving";
}

TEST(HttpServer, McpRouteCallsTheReplaceableHandler) {
  HttpHarness::Options options;
  options.mcp = [](services::SharedAppState, Request req) -> boost::asio::awaitable<Response> {
    // The lambda is a coroutine because of its `co_return`, so this exception surfaces where the
    // server awaits the handler and not at the call. It must become a 500 for this request.
    if (req.body == "throw") throw std::runtime_error("handler failure");
    co_return Response::json("{\"echo\":" + std::to_string(req.body.size()) + "}");
  };
  HttpHarness h(options);
  const auto r = h.request("POST", "/mcp", "abc");
  EXPECT_EQ(r.status, 200u);
  EXPECT_EQ(r.body, R"({"echo":3})");
  EXPECT_EQ(r.header("access-control-allow-origin"), "*");
  const auto failed = h.request("POST", "/mcp", "throw");
  EXPECT_EQ(failed.status, 500u);
  // If the failed handler had kept the lock, this barrier would hang, and so would the GET after
  // it.
  h.barrier();  // the lock is free
  EXPECT_EQ(h.get("/api/projects").status, 200u);
}

TEST(HttpServer, ListeningFailsWithTheSystemErrorWhenThePortIsTaken) {
  HttpHarness h;
  boost::asio::io_context io;
  // The listener is opened directly, without running `io`, so the error is there as soon as the
  // call returns.
  auto second = open_listener(io.get_executor(), h.port());
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().text.rfind("Address already in use", 0), 0u) << second.error().text;
}

}  // namespace
}  // namespace brevane::http

namespace brevane::http {
namespace {

TEST(StartHttpServer, PrintsOneListeningLineOrReturnsTheBindError) {
  testing::HttpHarness taken;  // holds a port
  struct Case {
    std::uint16_t port;
    bool fails;
  };
  // The first row uses a port the harness already holds. Port 0 lets the system pick a free one,
  // which is why the printed address is checked just up to the colon.
  for (const auto& [port, fails] : {Case{taken.port(), true}, Case{0, false}}) {
    boost::asio::io_context io;
    std::ostringstream out;
    std::optional<Status> result;
    ServerOptions options;
    options.port = port;
    // Spawning merely queues the coroutine; it runs inside `run_for`. The completion callback
    // fills `result`, so an empty `result` afterwards means that the server is still serving.
    boost::asio::co_spawn(io, start_http_server(taken.state, std::move(options), out),
                          [&](std::exception_ptr, Status s) { result = std::move(s); });
    // When binding fails, the work runs out and this returns early. A serving listener would go on
    // without end, so the time limit is what stops that case.
    io.run_for(std::chrono::milliseconds(200));
    if (fails) {
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(result->error().text.rfind("Address already in use", 0), 0u) << result->error().text;
      EXPECT_EQ(out.str(), "") << "no listening line";
    } else {
      EXPECT_FALSE(result.has_value()) << "serving does not end";
      const std::string printed = out.str();
      EXPECT_EQ(printed.rfind("Brevane HTTP server listening on http://127.0.0.1:", 0), 0u) << printed;
      EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
    }
  }
}

}  // namespace
}  // namespace brevane::http
