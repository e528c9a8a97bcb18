#include "controllers/http/session.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "controllers/http/disposition.hpp"
#include "controllers/http/reply.hpp"
#include "controllers/http/request_parser.hpp"
#include "controllers/http/use_tuple.hpp"

namespace brevane::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

namespace {

constexpr auto kBodyLimitText = "Failed to buffer the request body: length limit exceeded";
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// Coroutine calls below keep their non-trivial arguments out of the co_await expression itself (named
// locals instead): GCC 12 can destroy such temporaries twice.

// One request on its way through the session: what its head said and what was decided for it.
struct Exchange {
  RequestParser parser;
  unsigned version = 11;
  std::string target;
  std::size_t qmark = std::string::npos;
  std::string path;  // the target before the first "?"
  bool head_only = false;
  Disposition d;
  bool wants_body = false;   // a handler reads the body
  bool close_after = false;  // the connection ends with this answer
  bool body_unread = false;  // the client may still be sending a body that nobody reads
  runtime::BudgetHold admitted;
};

bool expects_continue(const bh::request_header<>& head) {
  const auto it = head.find(bh::field::expect);
  return it != head.end() && beast::iequals(it->value(), "100-continue") && head.version() >= 11;
}

bool is_connection_error(const boost::system::error_code& ec) {
  return ec == bh::error::end_of_stream || ec == bh::error::partial_message || ec == asio::error::eof ||
         ec == asio::error::connection_reset || ec == asio::error::connection_aborted ||
         ec == asio::error::broken_pipe || ec == asio::error::operation_aborted ||
         ec == asio::error::not_connected;
}

// Reads the request head; false when the connection is over (the client left, or the head was refused).
asio::awaitable<bool> read_head(tcp::socket& socket, beast::flat_buffer& buffer, RequestParser& parser) {
  parser.header_limit(static_cast<std::uint32_t>(kHeaderLimit));
  auto [ec, n] = co_await bh::async_read_header(socket, buffer, parser, use_tuple);
  (void)n;
  if (!ec) co_return true;
  if (is_connection_error(ec)) co_return false;
  const unsigned status = ec == bh::error::header_limit ? 431 : 400;
  auto reply = build_reply(Response::empty(status), 11, false);
  co_await write_and_close(socket, std::move(reply), false);
  co_return false;
}

void take_head(Exchange& x, const Router& router) {
  const bh::request_header<>& head = x.parser.head;
  x.version = head.version();
  x.target = std::string(head.target());
  x.qmark = x.target.find('?');
  x.path = x.target.substr(0, x.qmark);
  x.head_only = head.method() == bh::verb::head;
  x.d = decide(router, head, x.path);
  x.wants_body = x.d.kind == Disposition::Kind::handler && x.d.match.route->reads_body;
}

// Refuses the body with 413 (lingering: the client is likely still sending) or 400, and ends the
// connection. `ec` is the reading error; none when the announced length alone is too long.
asio::awaitable<void> refuse_body(tcp::socket& socket, unsigned version, boost::system::error_code ec) {
  const bool too_long = !ec || ec == bh::error::body_limit;
  const Response answer =
      too_long ? Response::text(413, kBodyLimitText)
               : Response::text(400, fmt::format("Failed to buffer the request body: {}", ec.message()));
  auto reply = build_reply(answer, version, true);
  co_await write_and_close(socket, std::move(reply), too_long);
}

// Reads the body a handler wants, counts one that nobody wants, or leaves it unread when that is
// cheaper; false when the connection is over (the client left, or the body was refused).
asio::awaitable<bool> read_body(tcp::socket& socket, beast::flat_buffer& buffer, Exchange& x) {
  RequestParser& parser = x.parser;
  if (parser.is_done()) co_return true;  // no body
  const auto announced = parser.content_length();
  if (x.wants_body && announced && *announced > kBodyLimit) {
    co_await refuse_body(socket, x.version, {});
    co_return false;
  }
  if (!x.wants_body && (expects_continue(parser.head) || (announced && *announced > kBodyLimit))) {
    // Nobody needs this body: answer without reading it and end the connection.
    x.close_after = x.body_unread = true;
    co_return true;
  }
  parser.body_max = kBodyLimit;
  parser.discard_body = !x.wants_body;
  if (x.wants_body && x.d.match.route->admit) {
    // Room first, then the body: while there is none, the client's upload waits in TCP.
    x.admitted = co_await x.d.match.route->admit(announced ? static_cast<std::size_t>(*announced) : kBodyLimit);
  }
  if (x.wants_body && expects_continue(parser.head)) {
    auto [ec, n] = co_await asio::async_write(socket, asio::buffer(kContinue), use_tuple);
    (void)n;
    if (ec) co_return false;
  }
  auto [ec, n] = co_await bh::async_read(socket, buffer, parser, use_tuple);
  (void)n;
  if (!ec) co_return true;
  if (is_connection_error(ec)) co_return false;
  if (!x.wants_body) {
    x.close_after = x.body_unread = true;
    co_return true;
  }
  co_await refuse_body(socket, x.version, ec);
  co_return false;
}

// The route's answer; nothing when its handler failed (the guards it held have been released).
asio::awaitable<std::optional<Response>> run_handler(const Router& router, Exchange& x) {
  Request req;
  req.method = x.parser.head.method();
  req.path = x.path;
  req.query = x.qmark == std::string::npos ? std::string() : x.target.substr(x.qmark + 1);
  req.path_param = std::move(x.d.match.param);
  req.body = std::move(x.parser.body);
  req.headers = std::move(static_cast<bh::fields&>(x.parser.head));
  req.admitted = std::move(x.admitted);
  std::optional<Response> answer;
  try {
    auto pending = x.d.match.route->handler(router.state, std::move(req));
    answer = co_await std::move(pending);
  } catch (...) {
    answer.reset();
  }
  co_return answer;
}

// Writes the answer; false when the connection is over.
asio::awaitable<bool> respond(tcp::socket& socket, const Exchange& x, const Response& answer, bool keep_alive) {
  auto res = build_reply(answer, x.version, x.d.kind != Disposition::Kind::forbidden);
  if (x.d.kind == Disposition::Kind::preflight) {
    res.set("access-control-allow-methods", "*");
    res.set("access-control-allow-headers", "*");
  }
  if (x.d.kind == Disposition::Kind::not_allowed) res.set("allow", x.d.match.allow);
  if (x.head_only) res.body().clear();  // the length of the GET answer stays announced
  if (!keep_alive) {
    co_await write_and_close(socket, std::move(res), x.body_unread);
    co_return false;
  }
  res.keep_alive(true);
  auto [ec, n] = co_await bh::async_write(socket, res, use_tuple);
  (void)n;
  co_return !ec;
}

}  // namespace

asio::awaitable<void> run_session(tcp::socket socket, std::shared_ptr<const Router> router) {
  beast::flat_buffer buffer;
  for (;;) {
    Exchange x;
    const bool have_head = co_await read_head(socket, buffer, x.parser);
    if (!have_head) co_return;
    take_head(x, *router);
    const bool have_body = co_await read_body(socket, buffer, x);
    if (!have_body) co_return;
    bool keep_alive = x.parser.keep_alive() && !x.close_after;
    std::optional<Response> answer;
    if (x.d.kind == Disposition::Kind::handler) {
      answer = co_await run_handler(*router, x);
      if (!answer) {
        // A failing handler ends its own request and its connection only.
        answer = Response::empty(500);
        keep_alive = false;
      }
    } else {
      answer = framework_answer(x.d.kind);
    }
    const bool more = co_await respond(socket, x, *answer, keep_alive);
    if (!more) co_return;
  }
}

}  // namespace brevane::http
