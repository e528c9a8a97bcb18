// Test-only: the HTTP service in-process over a store in a temporary (or given) data directory, with the
// headless shell and the live batcher. Prints the bound port on the first line of standard output and
// serves until killed. Options: --port N (default 0, any free port), --data-dir DIR.
#include <fmt/format.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "batcher/batcher.hpp"
#include "doubles/headless_shell.hpp"
#include "doubles/http_service.hpp"
#include "queries/init.hpp"
#include "runtime/io_runtime.hpp"
#include "services/app_state.hpp"
#include "support/temp_dir.hpp"

namespace {

int usage() {
  std::cerr << "usage: brevane_http_test_server [--port N] [--data-dir DIR]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brevane;
  std::signal(SIGPIPE, SIG_IGN);
  long port = 0;
  std::optional<std::filesystem::path> data_dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      port = std::strtol(argv[++i], nullptr, 10);
      if (port < 0 || port > 65535) return usage();
    } else if (arg == "--data-dir" && i + 1 < argc) {
      data_dir = argv[++i];
    } else {
      return usage();
    }
  }
  std::optional<testing::TempDir> temp;
  if (!data_dir) data_dir = temp.emplace().path();

  std::ostringstream init_lines;
  auto pool = queries::init::init_database_in(*data_dir, init_lines);
  if (!pool.ok()) {
    std::cerr << "Failed to initialize database: " << pool.error().text << '\n';
    return 1;
  }
  auto shell = std::make_shared<shell::HeadlessShell>();
  auto [tx, rx] = runtime::make_channel<services::LogBatchItem>(services::kLogBatchChannelCapacity);
  auto state = services::make_shared_app_state(services::AppState{*pool, shell, std::move(tx)});

  auto batcher_rt = runtime::IoRuntime::create(1);
  if (!batcher_rt.ok()) return 1;
  batcher::start_log_batcher((*batcher_rt)->executor(), shell, std::move(rx));

  http::ServerOptions options;
  options.port = static_cast<std::uint16_t>(port);
  auto service = http::Service::start(state, std::move(options), 0);
  if (!service.ok()) {
    std::cerr << fmt::format(http::kFailedToStart, service.error().text);
    return 1;
  }
  std::cout << (*service)->port() << std::endl;
  for (;;)
    ::pause();
}
