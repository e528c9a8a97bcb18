// Test-only: serves a folder over HTTPS on 127.0.0.1 (a free port) with the given certificate, for the
// real program's updater. Prints "listening <port>" and serves until its standard input ends.
// Usage: updater_test_server <cert.pem> <key.pem> <folder>
#include <iostream>
#include <string>

#include "support/https_server.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: updater_test_server <cert.pem> <key.pem> <folder>\n";
    return 2;
  }
  try {
    brevane::testing::HttpsServer server(argv[1], argv[2], argv[3]);
    std::cout << "listening " << server.port() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
  } catch (const std::exception& e) {
    std::cerr << "updater_test_server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
