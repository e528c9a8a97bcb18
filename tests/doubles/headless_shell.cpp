/*
 * Plays the desktop shell in memory, so that tests can drive commands, menus and windows without a
 * display and then inspect what happened. Requests are recorded or change a small model of
 * windows, focus, menus and tray, all of it guarded by one mutex; a test can make chosen
 * operations fail. Handlers and posted functions run with that mutex released, so they may call
 * back into the shell. Work posted from other threads waits in a queue until run_posted takes it,
 * which invoke does repeatedly while it waits for a reply.
 */
#include "doubles/headless_shell.hpp"

#include <condition_variable>
#include <memory>

#include "utils/command_not_found.hpp"

namespace brevane::shell {

namespace {

const char* op_name(HeadlessShell::Op op) {
  switch (op) {
    case HeadlessShell::Op::show:
      return "show";
    case HeadlessShell::Op::hide:
      return "hide";
    case HeadlessShell::Op::focus:
      return "focus";
    case HeadlessShell::Op::minimize:
      return "minimize";
    default:
      return "other";
  }
}

}  // namespace

// The thread that constructs the shell counts as the main thread, and post decides by it whether
// to run or to queue.
HeadlessShell::HeadlessShell() : main_thread_(std::this_thread::get_id()) {}

Status HeadlessShell::emit_to(std::string_view label, std::string_view event, std::string payload_json) {
  std::lock_guard lock(mutex_);
  emitted_.push_back(Emitted{std::string(label), std::string(event), std::move(payload_json)});
  return {};
}

void HeadlessShell::on_command(CommandHandler handler) {
  std::lock_guard lock(mutex_);
  command_handlers_.push_back(std::move(handler));
}

bool HeadlessShell::has_window(std::string_view label) const {
  std::lock_guard lock(mutex_);
  return windows_.contains(label);
}

// Reads failures_ without locking: the callers already hold mutex_.
Status HeadlessShell::failure_for(Op op) const {
  if (auto it = failures_.find(op); it != failures_.end()) return make_error(ErrorKind::internal, it->second);
  return {};
}

Status HeadlessShell::window_op(Op op, std::string_view label) {
  std::lock_guard lock(mutex_);
  // Recorded before anything can fail, so window_calls also shows attempts on unknown windows and
  // those made to fail.
  window_calls_.push_back(WindowCall{op_name(op), std::string(label)});
  // A failure set by the test comes before the lookup, so it is reported even for a window that
  // does not exist.
  if (auto failed = failure_for(op); !failed.ok()) return failed;
  auto it = windows_.find(label);
  if (it == windows_.end()) return window_not_found(label);
  switch (op) {
    case Op::show:
      it->second.visible = true;
      break;
    case Op::hide:
      it->second.visible = false;
      // A hidden window cannot keep the focus, but hiding some other window leaves it where it is.
      // Minimizing follows the same rule.
      if (focused_ == label) focused_.reset();
      break;
    case Op::focus:
      // Focusing restores a minimized window but does not make a hidden one visible.
      it->second.minimized = false;
      focused_ = std::string(label);
      break;
    case Op::minimize:
      it->second.minimized = true;
      if (focused_ == label) focused_.reset();
      break;
    default:
      break;
  }
  return {};
}

// The desktop asks for these four only; the rest are the GTK shell's own.
Status HeadlessShell::window_action(std::string_view label, WindowAction action) {
  switch (action) {
    case WindowAction::show:
      return window_op(Op::show, label);
    case WindowAction::hide:
      return window_op(Op::hide, label);
    case WindowAction::focus:
      return window_op(Op::focus, label);
    case WindowAction::minimize:
      return window_op(Op::minimize, label);
    default:
      return make_error(ErrorKind::invalid, "not a window action of the desktop");
  }
}

Status HeadlessShell::set_menu_bar(const Menu& menu) {
  std::lock_guard lock(mutex_);
  // Returns before the assignment, so after a failure the previous menu bar is still in place.
  BREVANE_TRY(failure_for(Op::set_menu_bar));
  menu_bar_ = menu;
  return {};
}

Status HeadlessShell::set_tray(std::string_view png, const Menu& menu) {
  std::lock_guard lock(mutex_);
  BREVANE_TRY(failure_for(Op::set_tray));
  tray_ = Tray{std::string(png), menu};
  return {};
}

bool HeadlessShell::tray_visible() const {
  std::lock_guard lock(mutex_);
  // Visibility is kept apart from the tray itself: setting it to true has no effect here until
  // set_tray has succeeded.
  return tray_.has_value() && tray_visible_;
}

Status HeadlessShell::popup_menu(std::string_view label, const Menu& menu, double x, double y) {
  std::lock_guard lock(mutex_);
  BREVANE_TRY(failure_for(Op::popup));
  if (!windows_.contains(label)) return window_not_found(label);
  popups_.push_back(Popup{std::string(label), menu, x, y});
  return {};
}

// On the main thread fn runs at once, ahead of anything still queued and before the lock is taken;
// from other threads it is queued in order of arrival.
void HeadlessShell::post(std::function<void()> fn) {
  if (std::this_thread::get_id() == main_thread_) {
    fn();
    return;
  }
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(fn));
}

void HeadlessShell::exit(int code) {
  std::lock_guard lock(mutex_);
  // The first code stays: exit(1) followed by exit(0) leaves 1.
  if (!exit_code_) exit_code_ = code;
}

std::vector<HeadlessShell::Emitted> HeadlessShell::emitted() const {
  std::lock_guard lock(mutex_);
  return emitted_;
}

// Forgets the emitted events only; window calls, popups and the other state remain.
void HeadlessShell::clear() {
  std::lock_guard lock(mutex_);
  emitted_.clear();
}

std::optional<HeadlessShell::WindowState> HeadlessShell::window(std::string_view label) const {
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(label); it != windows_.end()) return it->second;
  return std::nullopt;
}

std::vector<HeadlessShell::WindowCall> HeadlessShell::window_calls() const {
  std::lock_guard lock(mutex_);
  return window_calls_;
}

std::optional<std::string> HeadlessShell::focused() const {
  std::lock_guard lock(mutex_);
  return focused_;
}

std::optional<Menu> HeadlessShell::menu_bar() const {
  std::lock_guard lock(mutex_);
  return menu_bar_;
}

std::optional<HeadlessShell::Tray> HeadlessShell::tray() const {
  std::lock_guard lock(mutex_);
  return tray_;
}

std::vector<HeadlessShell::Popup> HeadlessShell::popups() const {
  std::lock_guard lock(mutex_);
  return popups_;
}

std::optional<int> HeadlessShell::exit_code() const {
  std::lock_guard lock(mutex_);
  return exit_code_;
}

void HeadlessShell::add_window(std::string label) {
  add_window(std::move(label), WindowState{});
}

void HeadlessShell::add_window(std::string label, WindowState state) {
  std::lock_guard lock(mutex_);
  // An existing window of that label gets the new state instead of being kept as it was.
  windows_.insert_or_assign(std::move(label), state);
}

void HeadlessShell::set_tray_visible(bool visible) {
  std::lock_guard lock(mutex_);
  tray_visible_ = visible;
}

void HeadlessShell::fail(Op op, std::string text) {
  std::lock_guard lock(mutex_);
  // The failure stays in force for later calls of the operation; a second call replaces its text.
  failures_.insert_or_assign(op, std::move(text));
}

void HeadlessShell::click(std::string id, MenuSource source, std::string window) {
  notify_menu_pick(MenuPick{id, source, window});
}

// Returns true only if a handler prevented the close. Otherwise a close request removes the
// window, and other events are merely passed on.
bool HeadlessShell::window_event(std::string label, WindowEvent event) {
  if (event != WindowEvent::close_requested) {
    notify_window_event(label, event);
    return false;
  }
  if (notify_close_requested(label)) return true;
  // Locked only after the handlers have run, because they may ask the shell about its windows.
  std::lock_guard lock(mutex_);
  windows_.erase(label);
  if (focused_ == label) focused_.reset();
  return false;
}

// Hands the command to the first registered handler on the calling thread, then alternates between
// running posted work and waiting for the reply. The limit starts to count when the handler has
// returned.
Result<std::string> HeadlessShell::invoke(std::string label, std::string name, std::string args_json,
                                          std::chrono::milliseconds limit) {
  std::vector<CommandHandler> handlers;
  {
    std::lock_guard lock(mutex_);
    // Copied so that the handler is called without the lock; it may well emit events or post work,
    // which take it.
    handlers = command_handlers_;
  }
  if (handlers.empty()) return utils::command_not_found(name);

  // The reply may come from any thread, also after this call gave up waiting or the shell is gone.
  struct Reply {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Result<std::string>> value;
  };
  auto reply = std::make_shared<Reply>();
  CommandCall call{std::move(label), std::move(name), std::move(args_json),
                   [reply](Result<std::string> answer) {
                     {
                       std::lock_guard lock(reply->mutex);
                       // Only the first answer counts; a later one is dropped.
                       if (!reply->value) reply->value.emplace(std::move(answer));
                     }
                     reply->done.notify_all();
                   }};
  handlers.front()(std::move(call));

  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Run before reply->mutex is taken, as a posted function may itself send the reply and needs
    // that mutex.
    run_posted();
    std::unique_lock lock(reply->mutex);
    // The wait is short because a newly posted function does not signal this condition; every 2 ms
    // or so the loop goes back to look at the queue.
    if (reply->done.wait_for(lock, std::chrono::milliseconds(2), [&] { return reply->value.has_value(); })) {
      return std::move(*reply->value);
    }
    // Checked after the reply, so an answer already given by the handler is returned even with a
    // limit of zero.
    if (std::chrono::steady_clock::now() >= deadline) {
      return make_error(ErrorKind::internal, "no reply within the time limit");
    }
  }
}

// Runs until the queue is empty, including functions queued meanwhile, and returns how many ran.
// Each is taken out under the lock and called without it, so it can use the shell freely.
std::size_t HeadlessShell::run_posted() {
  std::size_t ran = 0;
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      if (posted_.empty()) return ran;
      fn = std::move(posted_.front());
      posted_.pop_front();
    }
    fn();
    ++ran;
  }
}

}  // namespace brevane::shell
