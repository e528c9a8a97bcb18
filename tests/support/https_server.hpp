#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"

namespace brevane::testing {

// A self-signed certificate for 127.0.0.1 with its key, made by Debian's `openssl` for one test run.
class TestCertificate {
 public:
  TestCertificate();
  [[nodiscard]] std::string cert_file() const { return (dir_.path() / "cert.pem").string(); }
  [[nodiscard]] std::string key_file() const { return (dir_.path() / "key.pem").string(); }

 private:
  TempDir dir_;
};

// An HTTPS server on 127.0.0.1 at a free port, answering GET requests from its routes (or, for other
// paths, with the file of that name in its folder), one connection at a time on its own thread.
class HttpsServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
  };

  explicit HttpsServer(const TestCertificate& certificate, std::filesystem::path folder = {});
  HttpsServer(const std::string& cert_file, const std::string& key_file, std::filesystem::path folder);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  void route(const std::string& path, Reply reply);
  [[nodiscard]] unsigned short port() const { return port_; }
  [[nodiscard]] std::string url(const std::string& path) const;
  // How many requests reached a route or file (handshakes that failed are not counted).
  [[nodiscard]] int requests() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
  unsigned short port_ = 0;
  std::thread thread_;
};

}  // namespace brevane::testing
