/*
 * Serves canned replies and files over TLS from one background thread, with a certificate
 * generated by running openssl. The constructor loads the certificate, binds, and queues the first
 * accept before the thread starts; after that each connection is handled to its end before the
 * next accept. Tests add routes and read the request count from their own thread, so both sit
 * behind a mutex in a State shared with the server thread.
 */
#include "support/https_server.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "utils/child_process.hpp"

namespace brevane::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

TestCertificate::TestCertificate() {
  // The key is left unencrypted so that it loads without a passphrase, and the address is a
  // subject alternative name because clients check IP addresses there.
  auto outcome =
      utils::run_child("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                   "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                   "subjectAltName=IP:127.0.0.1", "-keyout", key_file(), "-out", cert_file()});
  if (!outcome.ok() || !outcome->succeeded())
    throw std::runtime_error("openssl req failed: " + (outcome.ok() ? outcome->err : outcome.error().text));
}

// The mutex guards routes and requests. The folder is set before the thread starts and is not
// changed afterwards.
struct HttpsServer::State {
  asio::io_context io;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  tcp::acceptor acceptor{io};
  std::filesystem::path folder;
  mutable std::mutex mutex;
  std::map<std::string, Reply> routes;
  int requests = 0;

  // Routes win over files, and the target is matched whole, query included. The reply is a copy,
  // so the lock is free again before anything is sent.
  Reply answer(const std::string& target) {
    std::lock_guard lock(mutex);
    if (auto it = routes.find(target); it != routes.end()) {
      ++requests;
      return it->second;
    }
    // The leading slash is dropped because joining an absolute path would replace the folder:
    // "/a.txt" opens a.txt inside it. The bare "/" falls through to 404.
    if (!folder.empty() && target.size() > 1 && target.find("..") == std::string::npos) {
      std::ifstream in(folder / target.substr(1), std::ios::binary);
      if (in) {
        ++requests;
        std::ostringstream body;
        body << in.rdbuf();
        return Reply{200, body.str(), {}};
      }
    }
    return Reply{404, "not found", {}};
  }

  // Blocks through handshake, one request and one reply. Errors end this connection without
  // throwing, so the accept loop goes on.
  void serve(tcp::socket socket) {
    beast::error_code ec;
    beast::ssl_stream<tcp::socket> stream(std::move(socket), tls);
    stream.handshake(asio::ssl::stream_base::server, ec);
    if (ec) return;  // a client that does not trust the certificate gives up here
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::read(stream, buffer, request, ec);
    if (ec) return;
    Reply reply = answer(std::string(request.target()));
    http::response<http::string_body> response{static_cast<http::status>(reply.status), 11};
    for (const auto& [name, value] : reply.headers)
      response.set(name, value);
    response.body() = std::move(reply.body);
    response.prepare_payload();
    // One request is read per connection, so the client is told not to reuse it.
    response.keep_alive(false);
    http::write(stream, response, ec);
    stream.shutdown(ec);
  }

  void accept_next() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
      if (ec) return;
      serve(std::move(socket));
      // Queued after serve returns, so a slow client holds up the next one.
      accept_next();
    });
  }
};

HttpsServer::HttpsServer(const TestCertificate& certificate, std::filesystem::path folder)
    : HttpsServer(certificate.cert_file(), certificate.key_file(), std::move(folder)) {}

HttpsServer::HttpsServer(const std::string& cert_file, const std::string& key_file,
                         std::filesystem::path folder)
    : state_(std::make_shared<State>()) {
  state_->folder = std::move(folder);
  state_->tls.use_certificate_chain_file(cert_file);
  state_->tls.use_private_key_file(key_file, asio::ssl::context::pem);
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  state_->acceptor.open(endpoint.protocol());
  state_->acceptor.bind(endpoint);
  state_->acceptor.listen();
  // The port is known once bind has replaced the 0 with a real one.
  port_ = state_->acceptor.local_endpoint().port();
  // Must come before the thread starts: run returns at once when the context has no work.
  state_->accept_next();
  // The thread's own shared_ptr keeps State alive for the raw this in the accept handler.
  thread_ = std::thread([state = state_] { state->io.run(); });
}

HttpsServer::~HttpsServer() {
  // Stopping does not interrupt a running handler, so the join waits for a connection still being
  // served.
  state_->io.stop();
  thread_.join();
}

void HttpsServer::route(const std::string& path, Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->routes[path] = std::move(reply);
}

std::string HttpsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

int HttpsServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

}  // namespace brevane::testing
