/*
 * Starts the HTTP service on a local port over a temporary store and talks to it through blocking
 * client sockets, a new one for each exchange. Log batches that the service sends into the channel
 * go either to a batcher on its own runtime or to drain_channel, depending on the options. request
 * builds and parses whole messages, while answer_to and raw send bytes exactly as given. All of
 * them need the service that the constructor starts last, once the state and the channel's
 * receiver are in place.
 */
#include "support/http_harness.hpp"

#include <sstream>
#include <stdexcept>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "batcher/batcher.hpp"

namespace brevane::testing {

namespace asio = boost::asio;
namespace bh = boost::beast::http;
using asio::ip::tcp;

HttpHarness::HttpHarness(Options options) {
  auto [tx, rx] = runtime::make_channel<services::LogBatchItem>(services::kLogBatchChannelCapacity);
  service_pool = store.pool;
  // The separate pool opens the same database file, so rows written through either pool land in
  // one store.
  if (options.pool_connections > 0) {
    db::PoolOptions pool_options;
    pool_options.connect.path = store.file();
    pool_options.max_connections = options.pool_connections;
    auto pool = db::Pool::open(pool_options);
    if (!pool.ok()) throw std::runtime_error(pool.error().text);
    service_pool = std::move(pool).value();
  }
  state = services::make_shared_app_state(services::AppState{service_pool, shell, std::move(tx)});
  // The receiver has a single owner: the batcher takes it here, or rx_ keeps it for the test.
  if (options.batcher) {
    auto rt = runtime::IoRuntime::create(1);
    if (!rt.ok()) throw std::runtime_error(rt.error().text);
    batcher_runtime_ = std::move(rt).value();
    batcher::start_log_batcher(batcher_runtime_->executor(), shell, std::move(rx));
  } else {
    rx_.emplace(std::move(rx));
  }
  http::ServerOptions server_options;
  // Port 0 lets the system pick a free port, which port() reports afterwards.
  server_options.port = 0;
  server_options.mcp = std::move(options.mcp);
  auto started = http::Service::start(state, std::move(server_options));
  if (!started.ok()) throw std::runtime_error(started.error().text);
  service_ = std::move(started).value();
}

HttpHarness::~HttpHarness() {
  // Work queued on the state finishes first, then the service goes, and the batcher's runtime goes
  // last because the service feeds it.
  barrier();
  service_.reset();
  batcher_runtime_.reset();
}

HttpReply HttpHarness::request(const std::string& method, const std::string& target, const std::string& body,
                               const std::map<std::string, std::string>& headers) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port()));
  bh::request<bh::string_body> req;
  req.method_string(method);
  req.target(target);
  req.version(11);
  // The map lookup is case-sensitive, so a test that replaces or drops Host must spell the key
  // "host".
  if (headers.count("host") == 0) req.set(bh::field::host, host());
  for (const auto& [name, value] : headers) {
    if (name == "host" && value.empty()) continue;
    req.set(name, value);
  }
  req.body() = body;
  // Sets Content-Length from the body, replacing one given in headers. An empty POST gets a length
  // of 0, while an empty GET gets no length.
  if (!body.empty() || method == "POST" || method == "PUT") req.prepare_payload();
  bh::write(socket, req);
  boost::beast::flat_buffer buffer;
  bh::response_parser<bh::string_body> parser;
  // Raises Beast's default limit on response bodies so that large answers can be read.
  parser.body_limit(64 * 1024 * 1024);
  // An answer to HEAD may announce a length but has no body; without this the parser would wait
  // for it.
  parser.skip(method == "HEAD");
  bh::read(socket, buffer, parser);
  HttpReply reply;
  const auto& res = parser.get();
  reply.status = res.result_int();
  for (const auto& f : res) {
    std::string name(f.name_string());
    for (auto& c : name)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto& slot = reply.headers[name];
    // Two fields "a" and "b" of one name become "a, b"; an empty earlier value is replaced without
    // a comma.
    slot = slot.empty() ? std::string(f.value()) : slot + ", " + std::string(f.value());
  }
  reply.body = res.body();
  return reply;
}

// The answer is parsed and then written out again, so use raw when the exact bytes received
// matter.
std::string HttpHarness::answer_to(const std::string& bytes) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port()));
  asio::write(socket, asio::buffer(bytes));
  boost::beast::flat_buffer buffer;
  bh::response_parser<bh::string_body> parser;
  parser.body_limit(64 * 1024 * 1024);
  bh::read(socket, buffer, parser);
  std::ostringstream text;
  text << parser.get();
  return text.str();
}

// The quiet time starts anew with each read, so the whole call can last much longer than quiet.
std::string HttpHarness::raw(const std::string& bytes, std::chrono::milliseconds quiet) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port()));
  asio::write(socket, asio::buffer(bytes));
  std::string out;
  std::array<char, 65536> chunk{};
  for (;;) {
    bool done = false;
    socket.async_read_some(asio::buffer(chunk), [&](const boost::system::error_code& ec, std::size_t n) {
      out.append(chunk.data(), n);
      if (ec) done = true;
    });
    // An io_context that ran out of work stays stopped until restarted, so each round needs this.
    io.restart();
    // Zero handlers run means the read is still pending after the quiet time. It is then cancelled
    // and run to completion, because its handler refers to the local buffers.
    if (io.run_for(quiet) == 0 || done) {
      if (!done) {
        socket.cancel();
        io.restart();
        io.run();
      }
      break;
    }
  }
  return out;
}

void HttpHarness::barrier() {
  auto guard = state->lock(asio::use_future).get();
}

std::vector<services::LogBatchItem> HttpHarness::drain_channel() {
  std::vector<services::LogBatchItem> items;
  if (!rx_) return items;
  // Takes what is in the channel now without waiting for items still on their way.
  while (auto item = rx_->try_receive())
    items.push_back(std::move(*item));
  return items;
}

// With n = 2 and first = 3 the messages are m3 and m4, stamped 1700000000003 and 1700000000004.
// With n = 0 the logs array is empty.
std::string batch_json(const std::string& project, int n, int first) {
  std::string out = R"({"projectId":")" + project + R"(","logs":[)";
  for (int i = first; i < first + n; ++i) {
    if (i > first) out += ',';
    out += R"({"bucket":"b","level":"info","message":"m)" + std::to_string(i) + R"(","timestamp":)" +
           std::to_string(1700000000000LL + i) + "}";
  }
  return out + "]}";
}

}  // namespace brevane::testing
