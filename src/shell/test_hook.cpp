/*
 * Lets a test drive the shell through standard input and output, in test builds only. A background
 * thread reads lines of the form "id command rest" and answers with "id ok json" or "id error
 * text". It emits events itself and queues every other command for the main thread, where GTK may
 * be used. Answers can therefore come out of order, and the id is what pairs them with their
 * commands.
 */
#include "shell/test_hook.hpp"

#ifdef BREVANE_TEST_BUILD

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "shell/gtk_shell.hpp"
#include "shell/main_thread.hpp"
#include "shell/x11_window_id.hpp"

namespace brevane::shell {
namespace {

// Both the reading thread and the main thread write answers; the lock keeps their lines from
// mixing.
std::mutex& out_mutex() {
  static std::mutex m;
  return m;
}

void answer(const std::string& id, bool ok, const std::string& text) {
  std::lock_guard lock(out_mutex());
  // endl also flushes, so a test waiting on a pipe sees the line at once: "7 ok null".
  std::cout << id << (ok ? " ok " : " error ") << text << std::endl;
}

// Carries the id across the asynchronous evaluation; allocated when it starts and freed by
// on_evaluated.
struct Eval {
  std::string id;
};

void on_evaluated(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Eval> eval(static_cast<Eval*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value == nullptr) return answer(eval->id, false, error != nullptr ? error->message : "evaluation failed");
  g_autofree char* json = jsc_value_to_json(value, 0);
  // A script result with no JSON form, such as undefined, gives a null pointer and is reported as
  // "null".
  answer(eval->id, true, json != nullptr ? json : "null");
}

void on_main(GtkShell& shell, const std::string& id, const std::string& command, const std::string& rest) {
  std::istringstream in(rest);
  // The first word of the rest is a window label for most commands; "windows" ignores it, and
  // "exit" reads it as the code, so "exit 3" ends with 3.
  std::string label;
  in >> label;
  if (command == "windows") {
    auto list = nlohmann::json::array();
    for (const auto& l : shell.labels())
      list.push_back(
          {{"label", l}, {"visible", gtk_widget_get_visible(GTK_WIDGET(shell.find(l)->window())) != 0}});
    return answer(id, true, list.dump());
  }
  if (command == "exit") {
    // Answered first, because nothing may be written once the exit is under way.
    answer(id, true, "null");
    return shell.exit(std::atoi(label.c_str()));
  }
  ShellWindow* window = shell.find(label);
  if (window == nullptr) return answer(id, false, "no window " + label);
  if (command == "eval") {
    std::string script;
    // The script is what follows the label and must fit on one line, since commands are read by
    // line.
    std::getline(in >> std::ws, script);
    webkit_web_view_evaluate_javascript(window->view(), script.c_str(), -1, nullptr, nullptr, nullptr,
                                        on_evaluated, new Eval{id});
    return;
  }
  if (command == "origin") {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window->view()));
    // An unrealised view has no GdkWindow, and the position then starts from 0, 0.
    gint x = 0, y = 0;
    if (gdk != nullptr) gdk_window_get_origin(gdk, &x, &y);
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(window->view()), &a);
    // A view without its own GdkWindow shares the toplevel's; add its offset inside it.
    if (!gtk_widget_get_has_window(GTK_WIDGET(window->view()))) {
      // With the toplevel at 100, 50 and the view 30 below its top, the answer is 100, 80.
      x += a.x;
      y += a.y;
    }
    return answer(id, true, nlohmann::json({{"x", x}, {"y", y}}).dump());
  }
  if (command == "xid") {
    const unsigned long xid = x11_window_id(window->window());
    if (xid == 0) return answer(id, false, "not an X11 window");
    return answer(id, true, std::to_string(xid));
  }
  if (command == "close") {
    // This only asks for the close, and a delete-event handler may still prevent it; "ok" does not
    // mean the window is gone.
    gtk_window_close(window->window());
    return answer(id, true, "null");
  }
  if (command == "hide") {
    gtk_widget_hide(GTK_WIDGET(window->window()));
    return answer(id, true, "null");
  }
  // Gone past every close guard, as a window whose toplevel was destroyed.
  if (command == "destroy") {
    gtk_widget_destroy(GTK_WIDGET(window->window()));
    return answer(id, true, "null");
  }
  answer(id, false, "unknown command " + command);
}

void read_commands(GtkShell& shell) {
  std::string line;
  // The loop ends when standard input closes, and the application keeps running.
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string id, command;
    in >> id >> command;
    std::string rest;
    std::getline(in >> std::ws, rest);
    if (command == "emit") {
      std::istringstream args(rest);
      std::string event, payload;
      args >> event;
      std::getline(args >> std::ws, payload);
      // Runs on the reading thread, so an emit can overtake a command queued just before it.
      auto status = shell.emit(event, payload);
      answer(id, status.ok(), status.ok() ? "null" : status.error().text);
      continue;
    }
    // The strings are copied because the loop moves on to the next line before the main thread
    // gets to this one.
    run_on_main([&shell, id, command, rest] { on_main(shell, id, command, rest); });
  }
}

}  // namespace

void start_test_hook(GtkShell& shell) {
  const char* flag = std::getenv("BREVANE_TEST_HOOK");
  if (flag == nullptr || std::string_view(flag) != "1") return;
  // Nothing joins this thread, which blocks on input, so the shell must stay alive for as long as
  // it may read.
  std::thread([&shell] { read_commands(shell); }).detach();
}

}  // namespace brevane::shell

#endif
