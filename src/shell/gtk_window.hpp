#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "models/shell_args.hpp"
#include "shell/delivery_queue.hpp"
#include "shell/g_owned.hpp"
#include "shell/gtk_placement.hpp"

namespace brevane::shell {

class GtkShell;

using models::WindowOptions;

// One window of the application: its GTK window and its web view, with the last button press kept as
// the trigger for popup menus and window drags asked for by the page.
class ShellWindow {
 public:
  // With a placement request, the window opens where the placement rule puts it (and is placed again once
  // the window manager's frame is known); without one, where the window manager puts it.
  ShellWindow(GtkShell& shell, GtkApplication* app, const WindowOptions& options, WebKitWebContext* context,
              std::optional<PlacementGuess> placement = std::nullopt);
  ~ShellWindow();
  ShellWindow(const ShellWindow&) = delete;
  ShellWindow& operator=(const ShellWindow&) = delete;

  [[nodiscard]] const std::string& label() const { return label_; }
  [[nodiscard]] GtkWindow* window() const { return window_; }
  [[nodiscard]] WebKitWebView* view() const { return view_; }
  [[nodiscard]] GdkEvent* last_button_press() const { return last_press_.get(); }
  // Whether the view shows a page of our own origin (the only pages that may call or hear the shell).
  [[nodiscard]] bool page_is_ours() const;
  // Whether the window manager draws the window's frame (a decorated window without the page's title bar).
  [[nodiscard]] bool framed_by_window_manager() const { return framed_by_window_manager_; }

  // Puts the menu bar above the page (replacing an earlier one); `accel_group` is the bar's.
  void set_menu_bar(GtkWidget* bar, GOwned<GtkAccelGroup> accel_group);
  // Takes the popup and keeps it alive until the next one: its items are activated after it closes.
  void keep_popup(GtkWidget* menu);

  // Calls the page's event dispatcher with the name and the payload JSON as string arguments, with at
  // most a few calls outstanding: the others wait in the window's delivery queue. Main thread only.
  void deliver(const std::string& event, const std::string& payload_json);

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean on_map(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_button_press(GtkWidget*, GdkEventButton*, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                   gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static void on_dispatched(GObject* view, GAsyncResult* result, gpointer call);

  void send_to_page(const DeliveryQueue::Event& event, std::int64_t generation);

  GtkShell& shell_;
  std::string label_;
  GtkWindow* window_ = nullptr;
  bool framed_by_window_manager_ = false;
  std::optional<PlacementGuess> placement_;  // until the window is mapped
  GtkWidget* box_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWidget* menu_bar_ = nullptr;  // owned by box_
  GOwned<GtkAccelGroup> accel_group_;
  GOwned<GtkWidget, gtk_widget_destroy> popup_;  // destroying a menu drops the reference sunk on it
  GOwned<GdkEvent, gdk_event_free> last_press_;
  int x_ = -1, y_ = -1, width_ = -1, height_ = -1;
  // Cancelled when the window goes, so that a dispatch call completing later touches nothing of it.
  GOwned<GCancellable> calls_;
  DeliveryQueue deliveries_;
  bool page_running_ = true;  // false from a crash of the web process until the next page commits
};

}  // namespace brevane::shell
