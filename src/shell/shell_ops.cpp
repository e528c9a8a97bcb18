/*
 * Runs the operations a page asks of the shell. Each request passes the permission check first,
 * then its arguments are parsed, and then its name picks one of three routes: the updater, a
 * dialog, or the operations that finish before returning. The first two may keep the reply and
 * call it later, while the third returns a result that is replied at once. Answers are JSON text,
 * so even an operation without a result replies "null".
 */
#include "shell/shell_ops.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "config/permissions.hpp"
#include "models/json_args.hpp"
#include "models/shell_args.hpp"
#include "shell/desktop_base.hpp"
#include "shell/dialogs.hpp"
#include "shell/gtk_shell.hpp"
#include "shell/gtk_window_actions.hpp"
#include "shell/opener.hpp"
#include "shell/theme.hpp"
#include "utils/command_not_found.hpp"
#include "utils/strict_json.hpp"

namespace brevane::shell {
namespace {

using nlohmann::json;
namespace ops = config::ops;

using models::ShellArgs;

Error invalid(std::string text) {
  return make_error(ErrorKind::invalid, std::move(text));
}

// The page's window operations that are window actions, the ones the menu's own items run too.
std::optional<WindowAction> window_action_named(std::string_view name) {
  if (name == ops::kWindowToggleMaximize) return WindowAction::toggle_maximize;
  if (name == ops::kWindowMaximize) return WindowAction::maximize;
  if (name == ops::kWindowUnmaximize) return WindowAction::unmaximize;
  if (name == ops::kWindowMinimize) return WindowAction::minimize;
  if (name == ops::kWindowClose) return WindowAction::close;
  // No match is not an error: run_now goes on to compare the name with its remaining operations.
  return std::nullopt;
}

Result<std::string> ok_null() {
  return std::string("null");
}

ShellWindow* caller(GtkShell& shell, const std::string& label) {
  return shell.find(label);
}

// Operations that answer at once.
Result<std::string> run_now(GtkShell& shell, const std::string& label, const std::string& name,
                            const ShellArgs& args) {
  // Looked up afresh for each call, because the label may no longer belong to an open window.
  ShellWindow* self = caller(shell, label);
  if (self == nullptr) return window_not_found(label);
  GtkWindow* window = self->window();
  if (name == ops::kEventEmit) {
    BREVANE_TRY_ASSIGN(auto event, args.required_text("event"));
    // The payload is optional; without one the handlers get JSON null. Otherwise it is written out
    // again from the parsed value, not copied from the request text.
    const json* payload = args.find("payload");
    BREVANE_TRY(shell.emit(event, payload == nullptr ? "null" : payload->dump()));
    return ok_null();
  }
  if (name == ops::kWindowFind) {
    BREVANE_TRY_ASSIGN(auto target, args.required_text("label"));
    return std::string(shell.has_window(target) ? "true" : "false");
  }
  if (name == ops::kWindowCreate) {
    BREVANE_TRY_ASSIGN(auto options, models::read_window_options(args));
    BREVANE_TRY(shell.create_window(options, label));
    return ok_null();
  }
  if (name == ops::kWindowFocus) {
    BREVANE_TRY_ASSIGN(auto target, args.opt_text("label"));
    // Without a label the calling window focuses itself.
    BREVANE_TRY(shell.focus_window(target.value_or(label)));
    return ok_null();
  }
  if (name == ops::kWindowStartDragging) {
    // The window manager takes over the drag from a real press, so its button, root coordinates
    // and time are passed on. The type test also turns away the separate double-click event,
    // GDK_2BUTTON_PRESS.
    GdkEvent* press = self->last_button_press();
    if (press == nullptr || press->type != GDK_BUTTON_PRESS)
      return make_error(ErrorKind::invalid, "no mouse button is pressed");
    const auto& b = press->button;
    gtk_window_begin_move_drag(window, static_cast<gint>(b.button), static_cast<gint>(b.x_root),
                               static_cast<gint>(b.y_root), b.time);
    return ok_null();
  }
  if (name == ops::kWindowIsMaximized) return std::string(window_is_maximized(window) ? "true" : "false");
  // The window pointer is not used again after the action, which matters for close.
  if (auto action = window_action_named(name)) {
    run_window_action(window, *action);
    return ok_null();
  }
  if (name == ops::kWindowSetTheme) {
    BREVANE_TRY_ASSIGN(auto text, args.opt_text("theme"));
    BREVANE_TRY_ASSIGN(auto choice, theme_choice(text));
    // The choice is applied without naming a window, so the caller's label plays no part in it.
    BREVANE_TRY(apply_theme(choice));
    return ok_null();
  }
  if (name == ops::kOpenerOpenUrl) {
    BREVANE_TRY_ASSIGN(auto url, args.required_text("url"));
    BREVANE_TRY(open_url(url));
    return ok_null();
  }
  return utils::command_not_found(name);
}

// The updater's operations; all but closing a handle answer later, from the updater's own thread.
void run_updater_operation(updater::UpdateService& updates, const std::string& label, const std::string& name,
                           const ShellArgs& args, CommandReply reply) {
  // A check has no handle yet, so it must branch off before rid is demanded.
  if (name == ops::kUpdaterCheck) return updates.check(label, std::move(reply));
  auto rid = args.opt_i64("rid");
  if (!rid.ok()) return reply(std::move(rid).error());
  // Two layers are unpacked here: the outer one holds a read error, the inner one is empty when
  // rid was not given. Only after both tests is the double dereference below valid.
  if (!*rid) return reply(args.invalid("rid", {}, models::json_read::expected::kInteger));
  const std::int64_t id = **rid;
  if (name == ops::kResourcesClose) {
    auto closed = updates.close(label, id);
    return closed.ok() ? reply(std::string("null")) : reply(std::move(closed).error());
  }
  if (name == ops::kUpdaterDownload) return updates.download(label, id, std::move(reply));
  if (name == ops::kUpdaterInstall) return updates.install(label, id, std::move(reply));
  if (name == ops::kUpdaterDownloadAndInstall) return updates.download_and_install(label, id, std::move(reply));
  reply(utils::command_not_found(name));
}

}  // namespace

bool valid_label(std::string_view label) {
  return models::is_plain_name(label);
}
bool valid_event_name(std::string_view name) {
  return models::is_plain_name(name);
}

void run_shell_operation(GtkShell& shell, const std::string& label, const std::string& name,
                         const std::string& args_json, CommandReply reply) {
  // Comes before parsing, so a refused page learns nothing about its arguments and costs no
  // parsing work.
  if (auto allowed = config::check_operation(label, name); !allowed.ok())
    return reply(std::move(allowed).error());
  // Empty text counts as an empty object, so operations without required arguments can be called
  // with no body. The depth limit gets its own message below; other malformed text and values such
  // as [1] share one.
  auto parsed = utils::read_json(args_json.empty() ? "{}" : args_json, {.max_depth = models::kMaxArgsDepth});
  if (!parsed.ok() && parsed.error().kind == ErrorKind::too_deep)
    return reply(invalid(fmt::format("invalid args: {}", utils::kJsonTooDeep)));
  if (!parsed.ok() || !parsed->is_object()) return reply(invalid("invalid args: expected a JSON object"));
  const ShellArgs args(*parsed);

  // Closing a handle is tested by its own name because it belongs to the updater's route too.
  if (name.starts_with("shell:updater.") || name == ops::kResourcesClose)
    return run_updater_operation(shell.updates(), label, name, args, std::move(reply));

  if (name == ops::kDialogSave || name == ops::kDialogConfirm) {
    ShellWindow* self = shell.find(label);
    if (self == nullptr) return reply(window_not_found(label));
    if (name == ops::kDialogSave) {
      auto options = models::read_save_options(args);
      if (!options.ok()) return reply(std::move(options).error());
      // The callback may run after this function has returned, so it holds its own copies of the
      // label and reply; the shell is held by reference and must still exist then.
      show_save_dialog(self->window(), *options, [&shell, label, reply](std::optional<std::string> path) {
        if (!path) return reply(std::string("null"));
        // A Linux file name can be any bytes, but JSON text must be UTF-8 and dump() throws on
        // anything else.
        if (!g_utf8_validate(path->data(), static_cast<gssize>(path->size()), nullptr))
          return reply(invalid("the chosen path is not valid UTF-8"));
        // Granted before the reply, so the page may use the path as soon as it learns it.
        shell.grant_save_path(label, *path);
        // The dump adds quotes and escapes: /tmp/a.txt is answered as "/tmp/a.txt" with the quotes
        // included.
        reply(json(*path).dump());
      });
    } else {
      auto options = models::read_confirm_options(args);
      if (!options.ok()) return reply(std::move(options).error());
      show_confirm_dialog(self->window(), *options,
                          [reply](bool yes) { reply(std::string(yes ? "true" : "false")); });
    }
    return;
  }
  reply(run_now(shell, label, name, args));
}

}  // namespace brevane::shell
