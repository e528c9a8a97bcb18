#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include "batcher/batcher.hpp"
#include "shell/app_handle.hpp"

namespace brevane::batcher {

// Items taken in one turn after a wake-up, at the most.
inline constexpr std::size_t kDrainPerTurn = 256;

// The batcher's loop on a timer of type `Timer` (an asio waitable timer): the program's steady clock,
// or a clock that a test moves by hand. Made with std::make_shared, then start().
// The loop keeps one receive and one timer wait outstanding on a strand, so exactly one of them runs at
// a time; when both are ready their completions take turns in arrival order, which is a fair choice.
template <class Timer>
class BatchLoop : public std::enable_shared_from_this<BatchLoop<Timer>> {
 public:
  BatchLoop(const boost::asio::any_io_executor& executor, std::shared_ptr<shell::AppHandle> app,
            runtime::Receiver<services::LogBatchItem> rx)
      : strand_(boost::asio::make_strand(executor)),
        timer_(strand_),
        app_(std::move(app)),
        rx_(std::move(rx)) {}

  void start() {
    boost::asio::post(strand_, [self = this->shared_from_this()] {
      self->next_tick_ = Timer::clock_type::now();  // the first tick is due at once
      self->arm_timer();
      self->arm_receive();
    });
  }

 private:
  void arm_receive() {
    rx_.receive(boost::asio::bind_executor(
        strand_, [self = this->shared_from_this()](std::optional<services::LogBatchItem> item) {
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
    timer_.async_wait(boost::asio::bind_executor(
        strand_, [self = this->shared_from_this()](const boost::system::error_code& ec) {
          if (ec) return;
          self->on_tick();
          self->next_tick_ += kTick;
          self->arm_timer();
        }));
  }

  void on_item(services::LogBatchItem item) {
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

  boost::asio::strand<boost::asio::any_io_executor> strand_;
  Timer timer_;
  std::shared_ptr<shell::AppHandle> app_;
  runtime::Receiver<services::LogBatchItem> rx_;
  std::map<std::string, std::vector<models::LogEntry>> buffers_;
  typename Timer::time_point next_tick_;
};

}  // namespace brevane::batcher
