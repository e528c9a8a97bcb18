#include "batcher/batcher.hpp"

#include <iostream>
#include <map>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "runtime/io_runtime.hpp"
#include "runtime/thread.hpp"
#include "shell/app_handle.hpp"
#include "utils/json_writer.hpp"

namespace brevane::batcher {

namespace asio = boost::asio;

namespace {

constexpr std::size_t kDrainPerTurn = 256;

// The loop keeps one receive and one timer wait outstanding on a strand, so exactly one of them runs at
// a time; when both are ready their completions take turns in arrival order, which is a fair choice.
class Batcher : public std::enable_shared_from_this<Batcher> {
 public:
  Batcher(const asio::any_io_executor& executor, std::shared_ptr<shell::AppHandle> app,
          runtime::Receiver<models::LogBatchItem> rx)
      : strand_(asio::make_strand(executor)), timer_(strand_), app_(std::move(app)), rx_(std::move(rx)) {}

  void start() {
    asio::post(strand_, [self = shared_from_this()] {
      self->next_tick_ = std::chrono::steady_clock::now();  // the first tick is due at once
      self->arm_timer();
      self->arm_receive();
    });
  }

 private:
  void arm_receive() {
    rx_.receive(
        asio::bind_executor(strand_, [self = shared_from_this()](std::optional<models::LogBatchItem> item) {
          if (!item) return;  // closed: the ticks alone go on
          self->on_item(std::move(*item));
          // Take what else is ready in the same turn: one wake-up serves a burst. Bounded, so that a due
          // tick waits for at most this many items.
          for (std::size_t n = 0; n < kDrainPerTurn; ++n) {
            auto more = self->rx_.try_receive();
            if (!more) break;
            self->on_item(std::move(*more));
          }
          self->arm_receive();
        }));
  }

  void arm_timer() {
    timer_.expires_at(next_tick_);
    timer_.async_wait(
        asio::bind_executor(strand_, [self = shared_from_this()](const boost::system::error_code& ec) {
          if (ec) return;
          self->on_tick();
          self->next_tick_ += kTick;
          self->arm_timer();
        }));
  }

  void on_item(models::LogBatchItem item) {
    auto& list = buffers_[item.project_id];
    list.push_back(std::move(item.entry));
    if (list.size() >= kFlushSize) flush(item.project_id, list);
  }

  void on_tick() {
    for (auto& [project_id, list] : buffers_) {
      if (!list.empty()) flush(project_id, list);
    }
  }

  void flush(const std::string& project_id, std::vector<models::LogEntry>& list) {
    std::vector<models::LogEntry> taken;
    taken.swap(list);
    if (app_) emit_log_batch(*app_, project_id, std::move(taken));
  }

  asio::strand<asio::any_io_executor> strand_;
  asio::steady_timer timer_;
  std::shared_ptr<shell::AppHandle> app_;
  runtime::Receiver<models::LogBatchItem> rx_;
  std::map<std::string, std::vector<models::LogEntry>> buffers_;
  std::chrono::steady_clock::time_point next_tick_;
};

}  // namespace

void emit_log_batch(shell::AppHandle& app, std::string_view project_id, std::vector<models::LogEntry> logs) {
  std::string payload;
  utils::JsonWriter w(payload);
  w.begin_object().key("projectId").string(project_id).key("logs");
  models::write_json(w, std::span<const models::LogEntry>(logs));
  w.end_object();
  (void)app.emit(kLogBatchEvent, std::move(payload));
}

void start_log_batcher(const asio::any_io_executor& executor, std::shared_ptr<shell::AppHandle> app,
                       runtime::Receiver<models::LogBatchItem> rx) {
  std::make_shared<Batcher>(executor, std::move(app), std::move(rx))->start();
}

Status start_batcher_thread(runtime::Receiver<models::LogBatchItem> rx, std::shared_ptr<shell::AppHandle> app) {
  // std::function needs a copyable body; the receiver travels in a shared holder.
  auto holder = std::make_shared<runtime::Receiver<models::LogBatchItem>>(std::move(rx));
  return runtime::spawn_detached([holder, app = std::move(app)]() mutable {
    auto rt = runtime::IoRuntime::create(1);
    if (!rt.ok()) {
      std::cerr << fmt::format("Failed to create the batcher's async runtime: {}\n", rt.error().text);
      return;
    }
    start_log_batcher((*rt)->executor(), std::move(app), std::move(*holder));
    (*rt)->run();
  });
}

}  // namespace brevane::batcher
