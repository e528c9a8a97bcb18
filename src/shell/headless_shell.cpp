/*
 * Records events in a list under one mutex instead of delivering them, with "*" as the label of a
 * broadcast.
 */
#include "shell/headless_shell.hpp"

namespace brevane::shell {

Status HeadlessShell::emit(std::string_view event, std::string payload_json) {
  return emit_to("*", event, std::move(payload_json));
}

Status HeadlessShell::emit_to(std::string_view label, std::string_view event, std::string payload_json) {
  std::lock_guard lock(mutex_);
  emitted_.push_back(Emitted{std::string(label), std::string(event), std::move(payload_json)});
  return {};
}

std::vector<HeadlessShell::Emitted> HeadlessShell::emitted() const {
  std::lock_guard lock(mutex_);
  // Copied while the lock is held, so later emits leave the caller's list unchanged.
  return emitted_;
}

void HeadlessShell::clear() {
  std::lock_guard lock(mutex_);
  emitted_.clear();
}

}  // namespace brevane::shell
