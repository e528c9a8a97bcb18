/*
 * Runs small functions on the context thread and checks what they see, how failures come back and
 * how the stopping variant ends the process. The outer result tells whether the thread started,
 * the bool inside it whether the function finished without throwing.
 */
#include "lib/context_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace brevane {
namespace {

TEST(ContextThread, RunsOnItsOwnNamedThreadWithTheStackAndJoins) {
  std::thread::id ran_on;
  std::size_t stack = 0;
  std::string name;
  // The function writes to locals by reference, which works because the thread is joined before
  // the call returns.
  const auto ran = app::run_on_own_thread([&] {
    ran_on = std::this_thread::get_id();
    pthread_attr_t attr;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    ASSERT_EQ(pthread_attr_getstacksize(&attr, &stack), 0);
    pthread_attr_destroy(&attr);
    // Linux limits a thread name to 16 bytes with its terminator; "create-context" takes 15.
    char buffer[16] = {};
    ASSERT_EQ(pthread_getname_np(pthread_self(), buffer, sizeof buffer), 0);
    name = buffer;
  });
  ASSERT_TRUE(ran.ok());
  EXPECT_TRUE(*ran);
  EXPECT_NE(ran_on, std::this_thread::get_id());
  // At least, not exactly, since the system may give a larger stack than requested.
  EXPECT_GE(stack, app::kContextStackSize);
  EXPECT_EQ(name, "create-context");
}

TEST(ContextThread, AFailureInsideIsReportedNotThrown) {
  const auto ran = app::run_on_own_thread([] { throw std::runtime_error("broken context"); });
  ASSERT_TRUE(ran.ok());
  EXPECT_FALSE(*ran);
}

TEST(ContextThread, AThreadThatCannotStartIsAnError) {
  // A stack size below the minimum is refused by the system.
  const auto ran = app::run_on_own_thread([] {}, 1);
  ASSERT_FALSE(ran.ok());
  EXPECT_EQ(ran.error().text, "Invalid argument (os error 22)");
}

TEST(ContextThreadDeathTest, FailuresStopWithTheirLineAndCode) {
  // The "threadsafe" style runs the test binary anew for each child instead of continuing in a
  // bare fork, which matters for code that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A throwing function ends with code 101, a thread that cannot start with 1.
  EXPECT_EXIT(app::build_on_context_thread_or_stop([] { throw std::runtime_error("broken"); }),
              ::testing::ExitedWithCode(101), "^the generated application context failed during creation\n$");
  EXPECT_EXIT(app::build_on_context_thread_or_stop([] {}, 1), ::testing::ExitedWithCode(1),
              "^unable to create thread with 8MiB stack: Invalid argument \\(os error 22\\)\n$");
}

TEST(ContextThread, ASuccessfulBuildGoesOn) {
  bool built = false;
  app::build_on_context_thread_or_stop([&] { built = true; });
  EXPECT_TRUE(built);
}

}  // namespace
}  // namespace brevane
