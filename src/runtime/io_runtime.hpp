#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "utils/result.hpp"

namespace brevane::runtime {

// An io_context with worker threads of its own: the multi-threaded runtime of a service thread.
// Workers keep running until stop(); the destructor stops and joins them.
class IoRuntime {
 public:
  // `workers` threads besides any thread that calls run(); 0 gives one per core, less the caller.
  [[nodiscard]] static Result<std::unique_ptr<IoRuntime>> create(std::size_t workers = 0);
  ~IoRuntime();
  IoRuntime(const IoRuntime&) = delete;
  IoRuntime& operator=(const IoRuntime&) = delete;

  [[nodiscard]] boost::asio::io_context& context() { return context_; }
  [[nodiscard]] boost::asio::io_context::executor_type executor() { return context_.get_executor(); }

  // Serves on the calling thread too, until stop().
  void run();
  void stop();

 private:
  IoRuntime() = default;

  boost::asio::io_context context_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
  std::vector<std::thread> threads_;
};

}  // namespace brevane::runtime
