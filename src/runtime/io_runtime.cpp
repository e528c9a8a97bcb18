/*
 * Runs one io_context on threads it owns: create() starts them, run() adds the calling thread, and
 * stop() ends the loop for all of them, so that the destructor can join.
 */
#include "runtime/io_runtime.hpp"

#include <exception>
#include <system_error>

#include "utils/os_error.hpp"

namespace brevane::runtime {

namespace {

// A handler that throws ends only itself; the worker goes on serving.
void run_context(boost::asio::io_context& ctx) {
  for (;;) {
    try {
      ctx.run();
      return;
    } catch (...) {
    }
  }
}

}  // namespace

Result<std::unique_ptr<IoRuntime>> IoRuntime::create(std::size_t workers) {
  if (workers == 0) {
    const unsigned cores = std::thread::hardware_concurrency();
    // An unknown core count (0) also gives one worker; 8 cores give 7.
    workers = cores > 1 ? cores - 1 : 1;
  }
  std::unique_ptr<IoRuntime> rt(new IoRuntime());
  // Without this work guard a worker that finds the context idle would return from run() and end.
  rt->work_.emplace(rt->context_.get_executor());
  try {
    for (std::size_t i = 0; i < workers; ++i) {
      rt->threads_.emplace_back([ctx = &rt->context_] { run_context(*ctx); });
    }
  } catch (const std::system_error& e) {
    // Destroying rt on this return stops and joins the workers already started.
    return make_error(ErrorKind::io, utils::os_error_text(e.code().message(), e.code().value()));
  }
  return rt;
}

IoRuntime::~IoRuntime() {
  stop();
  for (std::thread& t : threads_) {
    if (t.joinable()) t.join();
  }
}

void IoRuntime::run() {
  run_context(context_);
}

void IoRuntime::stop() {
  work_.reset();
  context_.stop();
}

}  // namespace brevane::runtime
