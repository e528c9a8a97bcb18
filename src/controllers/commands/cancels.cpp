#include "controllers/commands/cancels.hpp"

namespace brevane::commands {

std::pair<std::shared_ptr<const db::Cancellation>, Cancels::Registration> Cancels::enter(std::string label,
                                                                                         std::string call_id) {
  if (call_id.empty()) return {db::never_cancelled(), Registration{}};
  auto token = std::make_shared<db::Cancellation>();
  std::pair key{std::move(label), std::move(call_id)};
  {
    std::lock_guard lock(mutex_);
    // A page that reused an id still running has lost the first call's answer anyway.
    auto [slot, inserted] = running_.try_emplace(key, token);
    if (!inserted) {
      slot->second->cancel();
      slot->second = token;
    }
  }
  const db::Cancellation* raw = token.get();
  return {std::move(token), Registration{this, std::move(key), raw}};
}

bool Cancels::cancel(std::string_view label, std::string_view call_id) {
  std::lock_guard lock(mutex_);
  auto found = running_.find(std::pair{std::string(label), std::string(call_id)});
  if (found == running_.end()) return false;
  found->second->cancel();
  return true;
}

void Cancels::cancel_all(std::string_view label) {
  std::lock_guard lock(mutex_);
  for (auto it = running_.lower_bound(std::pair{std::string(label), std::string()});
       it != running_.end() && it->first.first == label; ++it)
    it->second->cancel();
}

void Cancels::forget(const std::pair<std::string, std::string>& key, const db::Cancellation* token) {
  std::lock_guard lock(mutex_);
  // Only its own entry: a later call that reused the id may hold the slot now.
  auto found = running_.find(key);
  if (found != running_.end() && found->second.get() == token) running_.erase(found);
}

}  // namespace brevane::commands
