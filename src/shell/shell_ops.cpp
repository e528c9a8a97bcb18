#include "shell/shell_ops.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "config/permissions.hpp"
#include "models/json_args.hpp"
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

bool allowed_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '/' || c == ':';
}

bool plain_name(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!allowed_char(c)) return false;
  return true;
}

Error invalid(std::string text) {
  return make_error(ErrorKind::invalid, std::move(text));
}

// Arguments deeper than this are refused, as for commands: an event payload is written out again
// recursively on the main thread.
constexpr int kMaxDepth = 128;
constexpr std::string_view kText = "a string";
constexpr std::string_view kInteger = "an integer";

// The arguments of one operation, with the shell's own wording of a failure.
class ShellArgs final : public models::JsonArgs {
 public:
  using JsonArgs::JsonArgs;

  [[nodiscard]] Error invalid(std::string_view key, Error /*reason*/,
                              std::string_view expected) const override {
    return make_error(ErrorKind::invalid, fmt::format("invalid args `{}`: expected {}", key, expected));
  }
  [[nodiscard]] Error missing(std::string_view key, std::string_view expected) const override {
    return make_error(ErrorKind::invalid, fmt::format("invalid args `{}`: missing {}", key, expected));
  }
};

// A text the operation needs; null counts as missing.
Result<std::string> required_text(const ShellArgs& args, std::string_view key) {
  BREVANE_TRY_ASSIGN(auto value, args.opt_text(key));
  if (!value) return args.missing(key, kText);
  return std::move(*value);
}

// The page's window operations that are window actions, the ones the menu's own items run too.
std::optional<WindowAction> window_action_named(std::string_view name) {
  if (name == ops::kWindowToggleMaximize) return WindowAction::toggle_maximize;
  if (name == ops::kWindowMaximize) return WindowAction::maximize;
  if (name == ops::kWindowUnmaximize) return WindowAction::unmaximize;
  if (name == ops::kWindowMinimize) return WindowAction::minimize;
  if (name == ops::kWindowClose) return WindowAction::close;
  return std::nullopt;
}

Result<std::string> ok_null() {
  return std::string("null");
}

ShellWindow* caller(GtkShell& shell, const std::string& label) {
  return shell.find(label);
}

Result<WindowOptions> window_options(const ShellArgs& args) {
  WindowOptions o;
  BREVANE_TRY_ASSIGN(o.label, required_text(args, "label"));
  if (!valid_label(o.label)) return invalid(fmt::format("invalid window label {}", o.label));
  BREVANE_TRY_ASSIGN(auto path, args.opt_text("path"));
  o.path = path.value_or("/");
  // Windows show pages of our origin only: a path, never an address.
  if (!o.path.starts_with("/") || o.path.starts_with("//"))
    return invalid(fmt::format("invalid window path {}", o.path));
  BREVANE_TRY_ASSIGN(auto title, args.opt_text("title"));
  o.title = title.value_or("");
  BREVANE_TRY_ASSIGN(auto width, args.opt_number("width"));
  BREVANE_TRY_ASSIGN(auto height, args.opt_number("height"));
  BREVANE_TRY_ASSIGN(auto min_width, args.opt_number("minWidth"));
  BREVANE_TRY_ASSIGN(auto min_height, args.opt_number("minHeight"));
  auto size = [](std::optional<double> v, int fallback) {
    return v && *v >= 0 && *v <= 100000 ? static_cast<int>(*v) : fallback;
  };
  o.width = size(width, 800);
  o.height = size(height, 600);
  o.min_width = size(min_width, 0);
  o.min_height = size(min_height, 0);
  BREVANE_TRY_ASSIGN(auto decorations, args.opt_boolean("decorations"));
  o.decorations = decorations.value_or(true);
  BREVANE_TRY_ASSIGN(auto style, args.opt_text("titleBarStyle"));
  BREVANE_TRY_ASSIGN(auto hidden_title, args.opt_boolean("hiddenTitle"));
  o.page_draws_title_bar = style.value_or("visible") == "overlay" || hidden_title.value_or(false);
  return o;
}

Result<SaveDialogOptions> save_options(const ShellArgs& args) {
  SaveDialogOptions o;
  BREVANE_TRY_ASSIGN(auto title, args.opt_text("title"));
  o.title = title.value_or("");
  BREVANE_TRY_ASSIGN(auto path, args.opt_text("defaultPath"));
  o.default_path = path.value_or("");
  const json* filters = args.find("filters");
  if (filters != nullptr && !filters->is_null()) {
    if (!filters->is_array()) return invalid("invalid args `filters`: expected an array");
    for (const auto& f : *filters) {
      if (!f.is_object()) return invalid("invalid args `filters`: expected objects");
      FileFilter filter;
      BREVANE_TRY_ASSIGN(filter.name, required_text(ShellArgs(f), "name"));
      auto exts = f.find("extensions");
      if (exts == f.end() || !exts->is_array()) return invalid("invalid args `extensions`: expected an array");
      for (const auto& e : *exts) {
        if (!e.is_string()) return invalid("invalid args `extensions`: expected strings");
        filter.extensions.push_back(e.get<std::string>());
      }
      o.filters.push_back(std::move(filter));
    }
  }
  return o;
}

Result<ConfirmDialogOptions> confirm_options(const ShellArgs& args) {
  ConfirmDialogOptions o;
  BREVANE_TRY_ASSIGN(o.message, required_text(args, "message"));
  BREVANE_TRY_ASSIGN(auto title, args.opt_text("title"));
  o.title = title.value_or("");
  BREVANE_TRY_ASSIGN(auto ok, args.opt_text("okLabel"));
  o.ok_label = ok.value_or("OK");
  BREVANE_TRY_ASSIGN(auto cancel, args.opt_text("cancelLabel"));
  o.cancel_label = cancel.value_or("Cancel");
  BREVANE_TRY_ASSIGN(auto kind, args.opt_text("kind"));
  if (kind == "warning") o.kind = ConfirmDialogOptions::Kind::warning;
  if (kind == "error") o.kind = ConfirmDialogOptions::Kind::error;
  return o;
}

// Operations that answer at once.
Result<std::string> run_now(GtkShell& shell, const std::string& label, const std::string& name,
                            const ShellArgs& args) {
  ShellWindow* self = caller(shell, label);
  if (self == nullptr) return make_error(ErrorKind::not_found, "window not found");
  GtkWindow* window = self->window();
  if (name == ops::kEventEmit) {
    BREVANE_TRY_ASSIGN(auto event, required_text(args, "event"));
    const json* payload = args.find("payload");
    BREVANE_TRY(shell.emit(event, payload == nullptr ? "null" : payload->dump()));
    return ok_null();
  }
  if (name == ops::kWindowFind) {
    BREVANE_TRY_ASSIGN(auto target, required_text(args, "label"));
    return std::string(shell.has_window(target) ? "true" : "false");
  }
  if (name == ops::kWindowCreate) {
    BREVANE_TRY_ASSIGN(auto options, window_options(args));
    BREVANE_TRY(shell.create_window(options));
    return ok_null();
  }
  if (name == ops::kWindowFocus) {
    BREVANE_TRY_ASSIGN(auto target, args.opt_text("label"));
    BREVANE_TRY(shell.focus_window(target.value_or(label)));
    return ok_null();
  }
  if (name == ops::kWindowStartDragging) {
    GdkEvent* press = self->last_button_press();
    if (press == nullptr || press->type != GDK_BUTTON_PRESS)
      return make_error(ErrorKind::invalid, "no mouse button is pressed");
    const auto& b = press->button;
    gtk_window_begin_move_drag(window, static_cast<gint>(b.button), static_cast<gint>(b.x_root),
                               static_cast<gint>(b.y_root), b.time);
    return ok_null();
  }
  if (name == ops::kWindowIsMaximized) return std::string(window_is_maximized(window) ? "true" : "false");
  if (auto action = window_action_named(name)) {
    run_window_action(window, *action);
    return ok_null();
  }
  if (name == ops::kWindowSetTheme) {
    BREVANE_TRY_ASSIGN(auto text, args.opt_text("theme"));
    BREVANE_TRY_ASSIGN(auto choice, theme_choice(text));
    BREVANE_TRY(apply_theme(choice));
    return ok_null();
  }
  if (name == ops::kOpenerOpenUrl) {
    BREVANE_TRY_ASSIGN(auto url, required_text(args, "url"));
    BREVANE_TRY(open_url(url));
    return ok_null();
  }
  return utils::command_not_found(name);
}

// The updater's operations; all but closing a handle answer later, from the updater's own thread.
void run_updater_operation(updater::UpdateService& updates, const std::string& label, const std::string& name,
                           const ShellArgs& args, CommandReply reply) {
  if (name == ops::kUpdaterCheck) return updates.check(label, std::move(reply));
  auto rid = args.opt_i64("rid");
  if (!rid.ok()) return reply(std::move(rid).error());
  if (!*rid) return reply(args.invalid("rid", {}, kInteger));
  const std::int64_t id = **rid;
  if (name == ops::kResourcesClose) {
    auto closed = updates.close(label, id);
    return closed.ok() ? reply(std::string("null")) : reply(std::move(closed).error());
  }
  if (name == ops::kUpdaterDownload) return updates.download(label, id, std::move(reply));
  if (name == ops::kUpdaterInstall) return updates.install(label, id, std::move(reply));
  if (name == ops::kUpdaterDownloadAndInstall) return updates.download_and_install(label, id, std::move(reply));
  reply(make_error(ErrorKind::not_found, fmt::format("Command {} not found", name)));
}

}  // namespace

bool valid_label(std::string_view label) {
  return plain_name(label);
}
bool valid_event_name(std::string_view name) {
  return plain_name(name);
}

void run_shell_operation(GtkShell& shell, const std::string& label, const std::string& name,
                         const std::string& args_json, CommandReply reply) {
  if (auto allowed = config::check_operation(label, name); !allowed.ok())
    return reply(std::move(allowed).error());
  auto parsed = utils::read_json(args_json.empty() ? "{}" : args_json, {.max_depth = kMaxDepth});
  if (!parsed.ok() && parsed.error().kind == ErrorKind::too_deep)
    return reply(invalid(fmt::format("invalid args: {}", utils::kJsonTooDeep)));
  if (!parsed.ok() || !parsed->is_object()) return reply(invalid("invalid args: expected a JSON object"));
  const ShellArgs args(*parsed);

  if (name.starts_with("shell:updater.") || name == ops::kResourcesClose)
    return run_updater_operation(shell.updates(), label, name, args, std::move(reply));

  if (name == ops::kDialogSave || name == ops::kDialogConfirm) {
    ShellWindow* self = shell.find(label);
    if (self == nullptr) return reply(make_error(ErrorKind::not_found, "window not found"));
    if (name == ops::kDialogSave) {
      auto options = save_options(args);
      if (!options.ok()) return reply(std::move(options).error());
      show_save_dialog(self->window(), *options, [&shell, label, reply](std::optional<std::string> path) {
        if (!path) return reply(std::string("null"));
        if (!g_utf8_validate(path->data(), static_cast<gssize>(path->size()), nullptr))
          return reply(invalid("the chosen path is not valid UTF-8"));
        shell.grant_save_path(label, *path);
        reply(json(*path).dump());
      });
    } else {
      auto options = confirm_options(args);
      if (!options.ok()) return reply(std::move(options).error());
      show_confirm_dialog(self->window(), *options,
                          [reply](bool yes) { reply(std::string(yes ? "true" : "false")); });
    }
    return;
  }
  reply(run_now(shell, label, name, args));
}

}  // namespace brevane::shell
