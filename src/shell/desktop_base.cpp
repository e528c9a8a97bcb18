/*
 * Holds the part of the desktop shell that needs no window toolkit: handler lists, save grants and
 * the state of a close request, all guarded by mutex_. The window methods funnel into
 * window_action. The notify methods copy the handlers under the lock and call them after releasing
 * it, so a handler may call back into this object.
 */
#include "shell/desktop_base.hpp"

#include <fmt/format.h>

namespace brevane::shell {

Error window_not_found(std::string_view label) {
  return make_error(ErrorKind::not_found, fmt::format("window not found: {}", label));
}

Status DesktopBase::emit(std::string_view event, std::string payload_json) {
  // The label "*" stands for every open window.
  return emit_to("*", event, std::move(payload_json));
}

void DesktopBase::on_menu_click(MenuClickHandler handler) {
  std::lock_guard lock(mutex_);
  menu_handlers_.emplace_back(std::move(handler));
}

void DesktopBase::on_menu_pick(MenuPickHandler handler) {
  std::lock_guard lock(mutex_);
  menu_handlers_.emplace_back(std::move(handler));
}

void DesktopBase::on_window_event(WindowEventHandler handler) {
  std::lock_guard lock(mutex_);
  window_handlers_.push_back(std::move(handler));
}

Status DesktopBase::show_window(std::string_view label) {
  return window_action(label, WindowAction::show);
}

Status DesktopBase::hide_window(std::string_view label) {
  return window_action(label, WindowAction::hide);
}

Status DesktopBase::focus_window(std::string_view label) {
  return window_action(label, WindowAction::focus);
}

Status DesktopBase::minimize_window(std::string_view label) {
  return window_action(label, WindowAction::minimize);
}

void DesktopBase::prevent_close(std::string_view label) {
  std::lock_guard lock(mutex_);
  // Outside a close request closing_ is empty and equals no label, so a late call, or one for
  // another window, changes nothing.
  if (closing_ == label) close_prevented_ = true;
}

bool DesktopBase::save_path_granted(std::string_view label, std::string_view path) const {
  std::lock_guard lock(mutex_);
  // Label and path are compared as exact text, so another spelling of the same file is not found.
  return save_grants_.contains(std::make_pair(std::string(label), std::string(path)));
}

void DesktopBase::grant_save_path(std::string label, std::string path) {
  std::lock_guard lock(mutex_);
  save_grants_.emplace(std::move(label), std::move(path));
}

void DesktopBase::join_waiting_events(std::string event, EventJoiner joiner) {
  joiners_.set(std::move(event), std::move(joiner));
}

void DesktopBase::notify_menu_pick(const MenuPick& pick) {
  std::vector<std::variant<MenuClickHandler, MenuPickHandler>> handlers;
  {
    std::lock_guard lock(mutex_);
    // A handler registered during the calls joins the list but first runs at the next pick.
    handlers = menu_handlers_;
  }
  for (const auto& handler : handlers) {
    if (const auto* click = std::get_if<MenuClickHandler>(&handler))
      (*click)(pick.id);
    else
      std::get<MenuPickHandler>(handler)(pick);
  }
}

void DesktopBase::notify_window_event(std::string_view label, WindowEvent event) {
  std::vector<WindowEventHandler> handlers;
  {
    std::lock_guard lock(mutex_);
    handlers = window_handlers_;
  }
  for (const auto& handler : handlers)
    handler(label, event);
}

// Returns true when the window must stay open. Handlers object by calling prevent_close with the
// same label while notify_window_event runs.
bool DesktopBase::notify_close_requested(std::string_view label) {
  {
    std::lock_guard lock(mutex_);
    closing_ = std::string(label);
    // Cleared for each request, so an earlier objection does not hold a later close back.
    close_prevented_ = false;
  }
  // Runs unlocked, because prevent_close takes mutex_ itself.
  notify_window_event(label, WindowEvent::close_requested);
  std::lock_guard lock(mutex_);
  closing_.reset();
  return close_prevented_;
}

}  // namespace brevane::shell
