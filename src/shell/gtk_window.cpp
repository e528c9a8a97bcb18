#include "shell/gtk_window.hpp"

#include <array>
#include <memory>

#include "config/app_config.hpp"
#include "config/permissions.hpp"
#include "config/window_icon.hpp"
#include "shell/bridge_script.hpp"
#include "shell/gtk_placement.hpp"
#include "shell/gtk_shell.hpp"
#include "shell/key_order.hpp"
#include "shell/opener.hpp"
#include "shell/os_info.hpp"

namespace brevane::shell {
namespace {

std::string our_prefix() {
  return std::string(config::kAssetOrigin) + "/";
}

bool is_ours(const char* uri) {
  return uri != nullptr && std::string_view(uri).starts_with(our_prefix());
}

GOwned<WebKitUserContentManager> content_manager_for(const std::string& label) {
  GOwned<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  const std::string allow = our_prefix() + "*";
  const std::array<const char*, 2> allow_list = {allow.c_str(), nullptr};
  const std::string source = bridge_script(label, os_info().platform);
  g_autoptr(WebKitUserScript) script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list.data(), nullptr);
  webkit_user_content_manager_add_script(manager.get(), script);
  return manager;
}

GOwned<WebKitSettings> view_settings() {
  GOwned<WebKitSettings> owned(webkit_settings_new());
  WebKitSettings* settings = owned.get();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // Lets the page's window-open requests reach the policy handler, which hands them to the URL opener.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // Copies picked in a native menu reach the page without a user gesture; the page's copy command may
  // then still write the clipboard. Only our own pages load in these views.
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  // Composited through GL, a streaming table costs a GL context per web process (about 75 MiB) and,
  // where GL is drawn in software, a full composite per scroll frame; painted directly it costs neither.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return owned;
}

void set_default_icon(GtkWindow* window) {
  const auto pixels = config::window_icon_rgba();
  // The pixels are static: the pixbuf borrows them and needs no destroy function.
  g_autoptr(GdkPixbuf) icon =
      gdk_pixbuf_new_from_data(pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, config::kWindowIconSize,
                               config::kWindowIconSize, config::kWindowIconSize * 4, nullptr, nullptr);
  gtk_window_set_icon(window, icon);
}

// One dispatch call on its way: the window's cancellable (a reference of its own, so that it can be
// asked after the window is gone), the window, and the page load the call was sent to.
struct DispatchCall {
  GOwned<GCancellable> cancelled_with_window;
  ShellWindow* window;
  std::int64_t generation;
};

}  // namespace

ShellWindow::ShellWindow(GtkShell& shell, GtkApplication* app, const WindowOptions& options,
                         WebKitWebContext* context, std::optional<PlacementGuess> placement)
    : shell_(shell),
      label_(options.label),
      framed_by_window_manager_(options.decorations && !options.page_draws_title_bar),
      placement_(std::move(placement)),
      calls_(g_cancellable_new()),
      deliveries_(DeliveryLimits{}, shell.event_joiners(),
                  [this](const DeliveryQueue::Event& event, std::int64_t generation) {
                    send_to_page(event, generation);
                  }) {
  GtkWidget* window = gtk_application_window_new(app);
  window_ = GTK_WINDOW(window);
  gtk_window_set_title(window_, options.title.c_str());
  gtk_window_set_default_size(window_, options.width, options.height);
  set_default_icon(window_);
  gtk_window_set_decorated(window_, options.decorations);
  if (options.page_draws_title_bar) {
    // An empty widget as title bar: GTK draws no title or buttons, but the window keeps its resize edges.
    GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    g_autoptr(GtkCssProvider) css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        css, "* { min-height: 0; padding: 0; margin: 0; border: none; background: none; box-shadow: none; }",
        -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(bar), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_window_set_titlebar(window_, bar);
  }

  const auto manager = content_manager_for(label_);
  const auto settings = view_settings();
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                       manager.get(), "settings", settings.get(), nullptr));

  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // The smallest size is asked of the window's content, not set as geometry hints: GTK then adds the
  // border and shadow of client-side decorations to the hints it gives the window manager, which
  // explicit hints leave out (a window with a title bar drawn by the page could shrink 5 px a side).
  if (options.min_width > 0 || options.min_height > 0) {
    gtk_widget_set_size_request(box_, options.min_width > 0 ? options.min_width : -1,
                                options.min_height > 0 ? options.min_height : -1);
  }
  gtk_box_pack_end(GTK_BOX(box_), GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), box_);

  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_in), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  if (placement_) {
    apply_placement(window_, place_window(placement_->request), placement_->offset);
    g_signal_connect(window_, "map-event", G_CALLBACK(on_map), this);
  }
  give_page_keys_first(window_);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
  // WebKit's own context menu never shows; the page asks for native menus itself.
  g_signal_connect(view_, "context-menu",
                   G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                  gpointer) -> gboolean { return TRUE; }),
                   nullptr);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);

  const std::string uri = std::string(config::kAssetOrigin) + options.path;
  webkit_web_view_load_uri(view_, uri.c_str());
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

ShellWindow::~ShellWindow() {
  g_cancellable_cancel(calls_.get());
  // The window's own parts go first, as they always have.
  last_press_.reset();
  popup_.reset();
  accel_group_.reset();
  // Also when GTK destroys the window (its destroy handlers run while its children still live): the view
  // may report the end of its load as it goes.
  g_signal_handlers_disconnect_by_data(view_, this);
  if (window_ != nullptr) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

bool ShellWindow::page_is_ours() const {
  return is_ours(webkit_web_view_get_uri(view_));
}

void ShellWindow::set_menu_bar(GtkWidget* bar, GOwned<GtkAccelGroup> accel_group) {
  if (menu_bar_ != nullptr) gtk_widget_destroy(menu_bar_);
  if (accel_group_) gtk_window_remove_accel_group(window_, accel_group_.get());
  menu_bar_ = bar;
  accel_group_ = std::move(accel_group);
  gtk_window_add_accel_group(window_, accel_group_.get());
  gtk_box_pack_start(GTK_BOX(box_), bar, FALSE, FALSE, 0);
  gtk_widget_show_all(bar);
}

void ShellWindow::keep_popup(GtkWidget* menu) {
  popup_.reset(GTK_WIDGET(g_object_ref_sink(menu)));
}

void ShellWindow::deliver(const std::string& event, const std::string& payload_json) {
  // Called on the main thread only (GtkShell::emit_to posts there), where the completions also run: the
  // queue needs no lock.
  if (!page_running_ || !page_is_ours()) return;
  deliveries_.push(event, payload_json);
}

void ShellWindow::send_to_page(const DeliveryQueue::Event& event, std::int64_t generation) {
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert_value(&args, "event", g_variant_new_string(event.name.c_str()));
  g_variant_dict_insert_value(&args, "payload", g_variant_new_string(event.payload.c_str()));
  // WebKit never sinks a floating argument, so it would keep every payload for the life of the process;
  // owning the reference here frees it once the call has taken what it needs.
  g_autoptr(GVariant) arguments = g_variant_ref_sink(g_variant_dict_end(&args));
  auto call = std::make_unique<DispatchCall>(
      DispatchCall{GOwned<GCancellable>(G_CANCELLABLE(g_object_ref(calls_.get()))), this, generation});
  // The completion callback takes the call back into its ownership.
  webkit_web_view_call_async_javascript_function(view_, kDispatchCall.data(),
                                                 static_cast<gssize>(kDispatchCall.size()), arguments, nullptr,
                                                 nullptr, calls_.get(), on_dispatched, call.release());
}

void ShellWindow::on_dispatched(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<DispatchCall> call(static_cast<DispatchCall*>(data));
  g_autoptr(GError) error = nullptr;
  // A call that failed (its page went, the dispatcher threw) has completed all the same.
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (g_cancellable_is_cancelled(call->cancelled_with_window.get())) return;
  call->window->deliveries_.completed(call->generation);
}

void ShellWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  // A new document: the calls sent to the old one may never complete, and what waited was for it alone.
  auto* w = static_cast<ShellWindow*>(self);
  w->deliveries_.reset();
  w->page_running_ = true;
}

void ShellWindow::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  // No page hears anything until one loads again.
  auto* w = static_cast<ShellWindow*>(self);
  w->deliveries_.reset();
  w->page_running_ = false;
}

gboolean ShellWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<ShellWindow*>(self);
  return w->shell_.notify_close_requested(w->label_) ? TRUE : FALSE;
}

void ShellWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* w = static_cast<ShellWindow*>(self);
  w->window_ = nullptr;                   // GTK is destroying it already
  w->shell_.window_destroyed(w->label_);  // deletes w
}

gboolean ShellWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<ShellWindow*>(self);
  w->shell_.notify_window_event(w->label_, WindowEvent::focused);
  return FALSE;
}

gboolean ShellWindow::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  auto* w = static_cast<ShellWindow*>(self);
  const bool moved = event->x != w->x_ || event->y != w->y_;
  const bool resized = event->width != w->width_ || event->height != w->height_;
  w->x_ = event->x;
  w->y_ = event->y;
  w->width_ = event->width;
  w->height_ = event->height;
  if (moved) w->shell_.notify_window_event(w->label_, WindowEvent::moved);
  if (resized) w->shell_.notify_window_event(w->label_, WindowEvent::resized);
  return FALSE;
}

gboolean ShellWindow::on_map(GtkWidget*, GdkEvent*, gpointer self) {
  // The frame was a guess until now: with the real one, a window that is not where the rule puts it (the
  // frame is larger than guessed, or the window manager moved it) is placed once more.
  auto* w = static_cast<ShellWindow*>(self);
  g_signal_handlers_disconnect_by_func(w->window_, reinterpret_cast<gpointer>(on_map), self);
  auto guess = std::move(w->placement_);
  w->placement_.reset();
  const auto shown = shown_window(w->window_);
  if (!guess || !shown) return FALSE;
  PlacementRequest& request = guess->request;
  request.frame = shown->margins;
  const Placement placed = place_window(request);
  const Placement now{shown->frame.x, shown->frame.y, shown->frame.width - shown->margins.left,
                      shown->frame.height - shown->margins.top};
  if (placed != now) apply_placement(w->window_, placed, shown->offset);
  return FALSE;
}

gboolean ShellWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* w = static_cast<ShellWindow*>(self);
  w->last_press_.reset(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)));
  return FALSE;
}

GtkWidget* ShellWindow::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
  // window.open: the page never gets a second view; a URL in the opener's scope goes to its handler.
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri != nullptr && config::opener_allows(uri)) (void)open_url(uri);
  return nullptr;
}

gboolean ShellWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_ours(uri)) return FALSE;
  // Off our origin: never in the view. Links and new-window requests go to the URL opener, which keeps
  // to its scope; a failure to open is dropped like any other refused navigation.
  webkit_policy_decision_ignore(decision);
  const bool link = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  if (uri != nullptr && (link || type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) &&
      config::opener_allows(uri))
    (void)open_url(uri);
  return TRUE;
}

}  // namespace brevane::shell
