/*
 * Tests the shell double itself, since other tests can rely on it only if its replies, closing
 * rules and handler order hold. The tests register handlers as an application would, trigger them
 * through invoke, window_event or click, and compare the results with what the shell recorded.
 */
#include "doubles/headless_shell.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace brevane {
namespace {

using shell::HeadlessShell;

// A command answered from a worker thread that first needs the main thread, as the asynchronous
// commands and the menu steps of context menus do.
TEST(HeadlessShell, InvokeWaitsForAWorkerReplyAndRunsWhatItPosts) {
  HeadlessShell shell;
  shell.add_window("main");
  std::vector<std::thread> workers;
  shell.on_command([&](shell::CommandCall call) {
    workers.emplace_back([&shell, call = std::move(call)]() mutable {
      // Posted from the worker, so it is queued; it runs on the test's thread, inside invoke.
      shell.post([&shell, call = std::move(call)]() mutable {
        call.reply(std::string(R"({"from":")") + call.label + "\",\"name\":\"" + call.name + "\"}");
        (void)shell.emit_to("main", "done", "null");
      });
    });
  });
  const auto answer = shell.invoke("main", "get_app_info");
  // Joined only after invoke has returned, as workers gets its entry when the handler runs. The
  // workers merely post and end, so this does not block for long.
  for (auto& worker : workers)
    worker.join();
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(*answer, R"({"from":"main","name":"get_app_info"})");
  // The event is sent after the reply but within the same posted function, which invoke lets
  // finish before it looks at the answer.
  EXPECT_EQ(shell.emitted(), (std::vector<HeadlessShell::Emitted>{{"main", "done", "null"}}));
}

TEST(HeadlessShell, InvokeWithoutHandlerOrReply) {
  HeadlessShell shell;
  const auto unknown = shell.invoke("main", "nothing");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().text, "Command nothing not found");

  // Drops the call without answering, so that invoke can end only through its limit.
  shell.on_command([](shell::CommandCall) {});
  const auto silent = shell.invoke("main", "get_logs", "{}", std::chrono::milliseconds(20));
  ASSERT_FALSE(silent.ok());
  EXPECT_EQ(silent.error().text, "no reply within the time limit");
}

TEST(HeadlessShell, UnpreventedCloseClosesAndPickHandlersShareOneOrder) {
  HeadlessShell shell;
  shell.add_window("main");
  shell.add_window("settings");
  // Only main objects to being closed, so the same request gives both outcomes: true and a window
  // that stays, false and one that is gone.
  shell.on_window_event([&](std::string_view label, shell::WindowEvent event) {
    if (event == shell::WindowEvent::close_requested && label == "main") shell.prevent_close(label);
  });
  EXPECT_TRUE(shell.window_event("main", shell::WindowEvent::close_requested));
  EXPECT_FALSE(shell.window_event("settings", shell::WindowEvent::close_requested));
  EXPECT_TRUE(shell.has_window("main"));
  EXPECT_FALSE(shell.has_window("settings"));
  // A prevent_close outside of a close request has no effect on a later one.
  shell.add_window("window-1");
  shell.prevent_close("window-1");
  EXPECT_FALSE(shell.window_event("window-1", shell::WindowEvent::close_requested));

  std::vector<std::string> order;
  shell.on_menu_click([&](std::string_view id) { order.push_back("click " + std::string(id)); });
  shell.on_menu_pick([&](const shell::MenuPick& pick) {
    order.push_back("pick " + std::string(pick.id) + " in " + std::string(pick.window));
  });
  // One pick reaches both kinds of handler, in the order in which they were registered.
  shell.click("ctx-1", shell::MenuSource::popup, "main");
  EXPECT_EQ(order, (std::vector<std::string>{"click ctx-1", "pick ctx-1 in main"}));
}

TEST(HeadlessShell, SavePathGrantsArePerWindow) {
  HeadlessShell shell;
  shell.grant_save_path("main", "/tmp/export.csv");
  // The grant holds for the exact pair: the same path in another window and another path in the
  // same window are both refused.
  EXPECT_TRUE(shell.save_path_granted("main", "/tmp/export.csv"));
  EXPECT_FALSE(shell.save_path_granted("window-1", "/tmp/export.csv"));
  EXPECT_FALSE(shell.save_path_granted("main", "/tmp/other.csv"));
}

}  // namespace
}  // namespace brevane
