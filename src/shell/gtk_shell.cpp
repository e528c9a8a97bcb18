#include "shell/gtk_shell.hpp"

#include <array>

#include <glib/gstdio.h>

#include <fmt/format.h>

#include "config/permissions.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/gtk_menu.hpp"
#include "shell/gtk_placement.hpp"
#include "shell/gtk_window_actions.hpp"
#include "shell/ipc_scheme.hpp"
#include "shell/main_thread.hpp"
#include "shell/shell_ops.hpp"
#include "utils/command_not_found.hpp"

namespace brevane::shell {
namespace {

// A safety net for a window left open all day, not a working size: past the conservative share the web
// and network processes drop their caches, checked every few seconds; past the strict share WebKit also
// throws away all compiled script, which the page must then compile again. A streaming window works at
// 300-600 MiB, so a strict level below that discarded the page's code at every check (about half a core
// of recompiling at 1,000 records/s). Never killed.
constexpr guint kProcessMemoryLimitMib = 1536;
constexpr double kConservativeShare = 0.5;
constexpr double kStrictShare = 0.9;
constexpr double kPollSeconds = 5;

WebKitMemoryPressureSettings* memory_pressure_settings() {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, kProcessMemoryLimitMib);
  // Strict first: each threshold must stay on its side of the other (the defaults are 0.33 and 0.5).
  webkit_memory_pressure_settings_set_strict_threshold(settings, kStrictShare);
  webkit_memory_pressure_settings_set_conservative_threshold(settings, kConservativeShare);
  webkit_memory_pressure_settings_set_kill_threshold(settings, 0);
  webkit_memory_pressure_settings_set_poll_interval(settings, kPollSeconds);
  return settings;
}

// One persistent web context for every window, so that local storage is shared between them.
GOwned<WebKitWebContext> persistent_context() {
  const std::string data = std::string(g_get_user_data_dir()) + "/brevane/webview";
  const std::string cache = std::string(g_get_user_cache_dir()) + "/brevane/webview";
  g_mkdir_with_parents(data.c_str(), 0700);
  g_mkdir_with_parents(cache.c_str(), 0700);
  g_autoptr(WebKitMemoryPressureSettings) pressure = memory_pressure_settings();
  // Applies to the network processes started from now on.
  webkit_website_data_manager_set_memory_pressure_settings(pressure);
  g_autoptr(WebKitWebsiteDataManager) manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  return GOwned<WebKitWebContext>(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                      "memory-pressure-settings", pressure, nullptr)));
}

// The menu's own window items run the window actions the page's operations run.
struct WindowItem {
  Predefined item;
  WindowAction action;
};
constexpr std::array<WindowItem, 4> kWindowItems = {{
    {Predefined::close_window, WindowAction::close},
    {Predefined::minimize, WindowAction::minimize},
    {Predefined::maximize, WindowAction::toggle_maximize},
    {Predefined::full_screen, WindowAction::toggle_full_screen},
}};

struct EditingItem {
  Predefined item;
  const char* command;
};
constexpr std::array<EditingItem, 6> kEditingItems = {{
    {Predefined::undo, WEBKIT_EDITING_COMMAND_UNDO},
    {Predefined::redo, WEBKIT_EDITING_COMMAND_REDO},
    {Predefined::cut, WEBKIT_EDITING_COMMAND_CUT},
    {Predefined::copy, WEBKIT_EDITING_COMMAND_COPY},
    {Predefined::paste, WEBKIT_EDITING_COMMAND_PASTE},
    {Predefined::select_all, WEBKIT_EDITING_COMMAND_SELECT_ALL},
}};

// True for the labels of main windows (`main`, `window-*`), which carry the menu bar.
bool is_main_window(std::string_view label) {
  return label == "main" || config::glob_match("window-*", label);
}

// The windows that open one step from the last open window of their kind, so that none hides another: the
// inspectors, and the main windows (a new one is as large as the one that asked for it).
std::optional<std::string_view> cascade_kind(std::string_view label) {
  if (label.starts_with("inspector-")) return "inspector";
  if (is_main_window(label)) return "main";
  return std::nullopt;
}

}  // namespace

GtkShell::GtkShell(GtkApplication* app, const AppConfig& config)
    : app_(app), config_(config), context_(persistent_context()) {
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_asset_scheme(context_.get(), *config_.assets);
  register_ipc_scheme(context_.get(), *this);
}

GtkShell::~GtkShell() {
  updates_.reset();
  windows_.clear();
  tray_.reset();
  context_.reset();
}

Status GtkShell::emit_to(std::string_view label, std::string_view event, std::string payload_json) {
  if (!valid_event_name(event))
    return make_error(ErrorKind::invalid, fmt::format("invalid event name {}", event));
  if (!g_utf8_validate(payload_json.data(), static_cast<gssize>(payload_json.size()), nullptr))
    return make_error(ErrorKind::invalid, "event payload is not valid UTF-8");
  run_on_main(
      [this, target = std::string(label), name = std::string(event), payload = std::move(payload_json)] {
        for (const auto& [window_label, window] : windows_)
          if (target == "*" || target == window_label) window->deliver(name, payload);
      });
  return {};
}

void GtkShell::on_command(CommandHandler handler) {
  command_handler_ = std::move(handler);
}

ShellWindow* GtkShell::find(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

ShellWindow* GtkShell::find(WebKitWebView* view) const {
  for (const auto& [label, window] : windows_)
    if (window->view() == view) return window.get();
  return nullptr;
}

std::vector<std::string> GtkShell::labels() const {
  std::vector<std::string> out;
  for (const auto& [label, window] : windows_)
    out.push_back(label);
  return out;
}

bool GtkShell::has_window(std::string_view label) const {
  return find(label) != nullptr;
}

Status GtkShell::window_action(std::string_view label, WindowAction action) {
  ShellWindow* w = find(label);
  if (w == nullptr) return window_not_found(label);
  run_window_action(w->window(), action);
  return {};
}

std::optional<PlacementGuess> GtkShell::placement_for(const WindowOptions& options, std::string_view asked_by) {
  const ShellWindow* parent = find(asked_by);
  if (parent == nullptr) return std::nullopt;
  const auto shown = shown_window(parent->window());
  if (!shown) return std::nullopt;
  PlacementGuess guess{{shown->work_area, shown->frame, options.width, options.height, {}, {}}, {}};
  // A window of the same kind already shown has the best guess of the frame before the new one is shown;
  // the window is placed again once it is.
  const bool framed = options.decorations && !options.page_draws_title_bar;
  for (const auto& [label, window] : windows_)
    if (window->framed_by_window_manager() == framed && gtk_widget_get_mapped(GTK_WIDGET(window->window())))
      if (const auto other = shown_window(window->window())) {
        guess.request.frame = other->margins;
        guess.offset = other->offset;
        break;
      }
  if (const auto kind = cascade_kind(options.label))
    if (const auto order = cascades_.find(*kind); order != cascades_.end())
      if (const auto last =
              order->second.last_open([this](std::string_view label) { return has_window(label); }))
        if (const auto shown_previous = shown_window(find(*last)->window()))
          guess.request.cascade_from = shown_previous->frame;
  return guess;
}

Status GtkShell::create_window(const WindowOptions& options, std::string_view asked_by) {
  if (find(options.label) != nullptr)
    return make_error(ErrorKind::invalid, fmt::format("a window labelled {} already exists", options.label));
  auto window =
      std::make_unique<ShellWindow>(*this, app_, options, context_.get(), placement_for(options, asked_by));
  auto& added = *windows_.emplace(options.label, std::move(window)).first->second;
  if (const auto kind = cascade_kind(options.label)) cascades_[std::string(*kind)].opened(options.label);
  if (menu_bar_ && is_main_window(options.label)) install_menu_bar(added);
  return {};
}

void GtkShell::install_menu_bar(ShellWindow& window) {
  auto actions = std::make_shared<MenuActions>();
  const std::string label = window.label();
  actions->item = [this, label](const std::string& id) {
    notify_menu_pick(MenuPick{id, MenuSource::menu_bar, label});
  };
  actions->predefined = [this, label](Predefined item) { run_predefined(item, label); };
  GOwned<GtkAccelGroup> group(gtk_accel_group_new());
  GtkWidget* bar = build_menu_bar(*menu_bar_, group.get(), actions);
  window.set_menu_bar(bar, std::move(group));
}

Status GtkShell::set_menu_bar(const Menu& menu) {
  menu_bar_ = menu;
  for (auto& [label, window] : windows_)
    if (is_main_window(label)) install_menu_bar(*window);
  return {};
}

Status GtkShell::set_tray(std::string_view png, const Menu& menu) {
  auto actions = std::make_shared<MenuActions>();
  actions->item = [this](const std::string& id) { notify_menu_pick(MenuPick{id, MenuSource::tray, ""}); };
  actions->predefined = [this](Predefined item) { run_predefined(item, "main"); };
  if (!tray_) tray_ = std::make_unique<Tray>();
  return tray_->set(config_.identifier, png, build_menu(menu, nullptr, actions));
}

bool GtkShell::tray_visible() const {
  return tray_ && tray_->visible();
}

Status GtkShell::popup_menu(std::string_view label, const Menu& menu, double x, double y) {
  ShellWindow* w = find(label);
  if (w == nullptr) return window_not_found(label);
  auto actions = std::make_shared<MenuActions>();
  const std::string window_label(label);
  actions->item = [this, window_label](const std::string& id) {
    notify_menu_pick(MenuPick{id, MenuSource::popup, window_label});
  };
  actions->predefined = [this, window_label](Predefined item) { run_predefined(item, window_label); };
  GtkWidget* popup = build_menu(menu, nullptr, actions);
  w->keep_popup(popup);
  gtk_widget_show_all(popup);
  // Page pixels to view pixels (the view's own zoom), then to the toplevel's coordinates.
  const double zoom = webkit_web_view_get_zoom_level(w->view());
  GtkWidget* toplevel = GTK_WIDGET(w->window());
  gint tx = 0, ty = 0;
  gtk_widget_translate_coordinates(GTK_WIDGET(w->view()), toplevel, static_cast<gint>(x * zoom),
                                   static_cast<gint>(y * zoom), &tx, &ty);
  GdkRectangle rect{tx, ty, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(popup), gtk_widget_get_window(toplevel), &rect, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, w->last_button_press());
  return {};
}

void GtkShell::post(std::function<void()> fn) {
  run_on_main(std::move(fn));
}

void GtkShell::exit(int code) {
  exit_code_ = code;
  g_application_quit(G_APPLICATION(app_));
}

void GtkShell::call(const std::string& from, const std::string& name, const std::string& args_json,
                    CommandReply reply, std::string call_id) {
  if (config::is_shell_operation(name))
    return run_shell_operation(*this, from, name, args_json, std::move(reply));
  if (!command_handler_) return reply(utils::command_not_found(name));
  command_handler_(CommandCall{from, name, args_json, std::move(reply), std::move(call_id)});
}

void GtkShell::run_predefined(Predefined item, const std::string& window) {
  if (item == Predefined::quit) return exit(0);
  ShellWindow* w = find(window);
  if (w == nullptr) return;
  for (const auto& [window_item, action] : kWindowItems)
    if (window_item == item) return run_window_action(w->window(), action);
  for (const auto& [editing_item, command] : kEditingItems)
    if (editing_item == item) return webkit_web_view_execute_editing_command(w->view(), command);
}

updater::UpdateService& GtkShell::updates() {
  if (!updates_) {
    // Resolved once, before any update can replace the file (the link then names a deleted file).
    auto target = updater::running_executable();
    updates_ = std::make_unique<updater::UpdateService>(updater::default_updater_settings(),
                                                        target.ok() ? *target : std::filesystem::path());
  }
  return *updates_;
}

void GtkShell::window_destroyed(const std::string& label) {
  if (updates_) updates_->drop_owner(label);
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  auto window = std::move(it->second);
  windows_.erase(it);
  notify_window_event(label, WindowEvent::destroyed);
}

}  // namespace brevane::shell
