#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "db/cancellation.hpp"

namespace brevane::commands {

// The cancellation tokens of the calls that named themselves (the page names its reads), by calling window
// and the page's call id. A window cancels only its own calls: the label comes from the shell, never from
// the page. A call is registered from its arrival until it has answered.
class Cancels {
 public:
  // Removes its call from the registry when it goes (the call has answered, or was dropped).
  class [[nodiscard]] Registration {
   public:
    Registration() = default;
    Registration(Cancels* owner, std::pair<std::string, std::string> key, const db::Cancellation* token)
        : owner_(owner), key_(std::move(key)), token_(token) {}
    Registration(Registration&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)), key_(std::move(other.key_)), token_(other.token_) {}
    Registration& operator=(Registration&&) = delete;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() {
      if (owner_ != nullptr) owner_->forget(key_, token_);
    }

   private:
    Cancels* owner_ = nullptr;
    std::pair<std::string, std::string> key_;
    const db::Cancellation* token_ = nullptr;
  };

  // The token of a new call; an empty id names no call and gets a token nobody cancels.
  [[nodiscard]] std::pair<std::shared_ptr<const db::Cancellation>, Registration> enter(std::string label,
                                                                                       std::string call_id);
  // Cancels the window's call of that id, if it is still running; answers whether one was.
  bool cancel(std::string_view label, std::string_view call_id);
  // Cancels every running call of the window (it was closed).
  void cancel_all(std::string_view label);

 private:
  void forget(const std::pair<std::string, std::string>& key, const db::Cancellation* token);

  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<db::Cancellation>, std::less<>> running_;
};

}  // namespace brevane::commands
