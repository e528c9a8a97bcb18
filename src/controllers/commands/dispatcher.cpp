/*
 * Takes a call from the shell, finds its command by name and runs the body, either on the calling
 * thread or on a worker pool, then sends one answer. Each named call is registered for
 * cancellation before it runs and stays so until it has answered. The reply travels in a
 * ReplyOnce, which answers on its own if its task is destroyed unrun. Cancel calls skip the table
 * and the workers.
 */
#include "controllers/commands/dispatcher.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "controllers/commands/cancels.hpp"
#include "controllers/commands/table.hpp"
#include "models/json_args.hpp"
#include "utils/command_not_found.hpp"
#include "utils/strict_json.hpp"

namespace brevane::commands {
namespace {

constexpr auto kUnreadable = "invalid args for command `{}`: {}";
constexpr std::string_view kNotJson = "the arguments are not valid JSON";
constexpr std::string_view kNotAnObject = "the arguments are not a JSON object";
constexpr auto kNoPool = "state not managed for field `pool` on command `{}`";
constexpr auto kAbandoned = "command `{}` was stopped before it could answer";
constexpr auto kFailed = "command `{}` failed: {}";

// Empty or blank text counts as an object without keys, so a command without arguments can be
// called with no text at all. Anything else must parse within the depth limit and be an object:
// [1] is valid JSON but is refused.
Result<nlohmann::json> parse_arguments(std::string_view command, std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return nlohmann::json::object();
  auto parsed = utils::read_json(text, {.max_depth = models::kMaxArgsDepth});
  if (!parsed.ok()) {
    const bool too_deep = parsed.error().kind == ErrorKind::too_deep;
    return make_error(ErrorKind::invalid,
                      fmt::format(kUnreadable, command, too_deep ? utils::kJsonTooDeep : kNotJson));
  }
  if (!parsed->is_object())
    return make_error(ErrorKind::invalid, fmt::format(kUnreadable, command, kNotAnObject));
  return parsed;
}

// Sends the one answer of a call. A call whose task is dropped unrun (the dispatcher going away) is still
// answered, with an error.
class ReplyOnce {
 public:
  ReplyOnce(shell::CommandReply reply, std::string_view command)
      : reply_(std::move(reply)), command_(command) {}
  // The exchange leaves the source without a reply, so its destructor sends nothing and the call
  // is not answered twice.
  ReplyOnce(ReplyOnce&& other) noexcept
      : reply_(std::exchange(other.reply_, nullptr)), command_(std::move(other.command_)) {}
  ReplyOnce& operator=(ReplyOnce&&) = delete;
  ReplyOnce(const ReplyOnce&) = delete;
  ReplyOnce& operator=(const ReplyOnce&) = delete;
  // Reached with a reply still held only when send() was never called.
  ~ReplyOnce() {
    if (reply_) send(make_error(ErrorKind::internal, fmt::format(kAbandoned, command_)));
  }

  void send(Result<std::string> answer) {
    // Cleared before the reply is called, so a second send, or the destructor after a reply that
    // threw, finds nothing to do.
    auto reply = std::exchange(reply_, nullptr);
    if (!reply) return;
    try {
      reply(std::move(answer));
    } catch (...) {
      // The shell's reply path failed; there is nobody left to tell.
    }
  }

 private:
  shell::CommandReply reply_;
  std::string command_;
};

// Turns every failure of a body into an error result, exceptions included, so the caller can
// always send what it gets. The pool is checked before the arguments are parsed, so a missing pool
// is reported first.
Result<std::string> run_body(const Command& command, const Context& context, std::string_view args_json) {
  if (command.uses_pool && context.pool == nullptr) {
    return make_error(ErrorKind::internal, fmt::format(kNoPool, command.name));
  }
  try {
    BREVANE_TRY_ASSIGN(const auto object, parse_arguments(command.name, args_json));
    // Args refers to the parsed object without copying it, so the object has to live until the
    // body returns.
    const Args args(command.name, object);
    return command.body(context, args);
  } catch (const std::exception& e) {
    return make_error(ErrorKind::internal, fmt::format(kFailed, command.name, e.what()));
  } catch (...) {
    return make_error(ErrorKind::internal, fmt::format(kFailed, command.name, "unknown exception"));
  }
}

// Zero means choose: 4 on a two-core machine, 16 with 16 hardware threads. The floor also covers
// hardware_concurrency() answering 0 when it cannot tell.
std::size_t worker_count(std::size_t asked) {
  if (asked > 0) return asked;
  return std::max<std::size_t>(4, std::thread::hardware_concurrency());
}

// `cancel_call`: {"callId": "<the id the call was sent with>"}. Answers whether a call of the calling window
// by that id was still running; it then ends at once with kReadCancelled.
Result<std::string> cancel_named_call(Cancels& cancels, const std::string& label, std::string_view args_json) {
  BREVANE_TRY_ASSIGN(const auto object, parse_arguments(kCancelCall, args_json));
  const Args args(kCancelCall, object);
  BREVANE_TRY_ASSIGN(const auto call_id, args.text("callId"));
  return std::string(cancels.cancel(label, call_id) ? "true" : "false");
}

}  // namespace

struct Dispatcher::Impl {
  PoolSource pool;
  shell::Desktop* desktop;
  ClaudeOptions claude;
  Cancels cancels;
  // Last on purpose: members are destroyed in reverse order, so tasks still queued go while
  // `cancels` exists, and their registrations point into it.
  boost::asio::thread_pool workers;

  Impl(PoolSource p, shell::Desktop& d, DispatcherOptions options)
      : pool(std::move(p)),
        desktop(&d),
        claude(std::move(options.claude)),
        workers(worker_count(options.workers)) {}

  // The source is asked anew for each call, so a pool that appears later is picked up by the calls
  // after it. The cancellation keeps its default until dispatch() sets it.
  Context context_for(std::string label) const {
    return Context{pool ? pool() : nullptr, desktop, std::move(label), claude};
  }
};

Dispatcher::Dispatcher(PoolSource pool, shell::Desktop& desktop, DispatcherOptions options)
    : impl_(std::make_unique<Impl>(std::move(pool), desktop, std::move(options))) {}

// Wraps a fixed pool as a source that gives the same pointer each time.
Dispatcher::Dispatcher(std::shared_ptr<db::Pool> pool, shell::Desktop& desktop, DispatcherOptions options)
    : Dispatcher([pool = std::move(pool)] { return pool; }, desktop, std::move(options)) {}

// Stopping keeps queued tasks from starting, and joining waits for the running ones, which still
// use the members of Impl. The queued tasks are then destroyed with the pool, and each answers
// that it was stopped.
Dispatcher::~Dispatcher() {
  impl_->workers.stop();
  impl_->workers.join();
}

bool Dispatcher::dispatch(shell::CommandCall& call) {
  // Handled on the calling thread: queued behind busy workers, a cancel could wait for the very
  // call it should end.
  if (call.name == kCancelCall) {
    if (call.reply)
      ReplyOnce(std::move(call.reply), kCancelCall)
          .send(cancel_named_call(impl_->cancels, call.label, call.args_json));
    return true;
  }
  const Command* command = find_command(call.name);
  // Nothing has been moved out of the call yet, so after false the caller still holds its name and
  // reply.
  if (command == nullptr) return false;

  // From here the call is ours: whatever goes wrong, it gets its one answer and nothing is thrown into
  // the shell's callback.
  auto reply = std::make_unique<ReplyOnce>(std::move(call.reply), command->name);
  try {
    // The label is copied here because the next line moves it into the context.
    auto [cancel, registration] = impl_->cancels.enter(call.label, std::move(call.call_id));
    Context context = impl_->context_for(std::move(call.label));
    context.cancel = std::move(cancel);
    // Runs on the shell's own thread and holds it until the body returns; the registration goes at
    // the return, after the answer.
    if (command->run == Run::at_once) {
      reply->send(run_body(*command, context, call.args_json));
      return true;
    }
    // The registration goes after the answer is sent: a cancel that comes later finds nothing to stop.
    boost::asio::post(impl_->workers,
                      [command, context = std::move(context), args = std::move(call.args_json),
                       registration = std::move(registration),
                       reply = std::move(reply)]() mutable { reply->send(run_body(*command, context, args)); });
  } catch (const std::exception& e) {
    // The reply is null if it had already moved into the task; that task's destruction then gives
    // the answer.
    if (reply) reply->send(make_error(ErrorKind::internal, fmt::format(kFailed, command->name, e.what())));
  } catch (...) {
    if (reply)
      reply->send(make_error(ErrorKind::internal, fmt::format(kFailed, command->name, "unknown exception")));
  }
  // True means the call was taken, not that it succeeded; errors went out through the reply.
  return true;
}

// Only sets the tokens; the entries leave the registry as the calls finish.
void Dispatcher::window_closed(std::string_view label) {
  impl_->cancels.cancel_all(label);
}

// The answer for a name that dispatch() does not know; the reply is untouched in that case.
void Dispatcher::handle(shell::CommandCall call) {
  if (dispatch(call)) return;
  if (call.reply) call.reply(utils::command_not_found(call.name));
}

}  // namespace brevane::commands
